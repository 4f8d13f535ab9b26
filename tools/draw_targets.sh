#!/bin/sh
# Draws the build's own targets and what each links (docs/targets.png) from a fresh configuration:
# cmake --graphviz, then dot. Run from anywhere: tools/draw_targets.sh [OUTPUT.png]
set -eu
source_dir=$(cd "$(dirname "$0")/.." && pwd)
output=${1:-$source_dir/docs/targets.png}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The program's targets only: no outside libraries, no tests, no benchmarks, one drawing.
cat > "$work/CMakeGraphVizOptions.cmake" <<'OPTIONS'
set(GRAPHVIZ_GRAPH_NAME "vantelor")
set(GRAPHVIZ_EXTERNAL_LIBS FALSE)
set(GRAPHVIZ_GENERATE_PER_TARGET FALSE)
set(GRAPHVIZ_GENERATE_DEPENDERS FALSE)
set(GRAPHVIZ_IGNORE_TARGETS "^probe_;^vantelor_core$")
OPTIONS
cmake -S "$source_dir" -B "$work" -DCMAKE_BUILD_TYPE=Release -DVANTELOR_BUILD_TESTS=OFF -DVANTELOR_BUILD_BENCH=OFF \
  --graphviz="$work/targets.dot" > "$work/configure.log"
# Without the legend of target kinds (executables are ellipses, static libraries octagons); top to
# bottom, as the layers are drawn in docs/architecture.md.
awk '/^subgraph clusterLegend/ { skip = 1 } !skip { print } skip && /^}/ { skip = 0 }' "$work/targets.dot" \
  > "$work/drawn.dot"
dot -Grankdir=TB -Gfontname=sans -Nfontname=sans -Tpng "$work/drawn.dot" -o "$output"
echo "$output"
