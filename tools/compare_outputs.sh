#!/bin/bash
# Compares the files, exit codes and standard output of two builds of vantelor-convert over a film,
# under a fixed clock and an empty store, for a list of option sets, into an empty output folder and
# into one that already holds some outputs (each --overwrite policy).
#   tools/compare_outputs.sh OLD/vantelor-convert NEW/vantelor-convert [FILM]
set -u
old=$(realpath "$1") new=$(realpath "$2")
film=$(realpath "${3:-$(dirname "$0")/../samples/film}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail=0

fresh=(
  "--pic" "--pic --fits 8" "--fits 16 --mode rgb" "--mode mono --pic --fits 16 --width 4"
  "--mode mean --fits 8 --precise-time --exposure 0,04"
  "--fits 16 --precise-time --exposure 0.02 --obs-time 2001-03-04T21:05:12 --interval 1/30"
  "--fits 8 --precise-time --obs-time 2001-03-04T21:05:12 --fps 29,97"
  "--ser --fits 8 --precise-time --obs-time 2001-03-04T21:05:12 --fps 30 --exposure 0.02"
  "--ser --mode rgb --obs-time 2001-03-04T21:05:12 --interval 0.5"
  "--keep-name --pic --fits 8 -j 4" "--output-prefix x --width 0x3 --fits 8 --mode rgb")
existing=(
  "--overwrite all --pic --fits 8" "--overwrite never --pic --fits 8" "--overwrite skip --pic --fits 8 --mode rgb"
  "--overwrite skip --ser --pic" "--overwrite never --ser" "--overwrite all --ser --fits 16"
  "--overwrite skip --dry-run --pic --fits 8" "--overwrite never --dry-run --ser --pic"
  "--overwrite skip --pic -j 4 --mode rgb --fits 16")

compare() {
  local args=$1 seed=$2 side bin
  for side in old new; do
    bin=$old; [ "$side" = new ] && bin=$new
    rm -rf "$work/$side"; mkdir -p "$work/$side/out" "$work/$side/cfg"
    if [ "$seed" = yes ]; then
      for f in i3.pic i5.fit i_g2.pic i_r4.fit i_b7.fit i.ser; do echo old > "$work/$side/out/$f"; done
    fi
    # shellcheck disable=SC2086
    (cd "$work/$side" && XDG_CONFIG_HOME="$work/$side/cfg" faketime -f '2026-12-25 05:00:00' "$bin" "$film" -o out -q \
       $args > stdout 2> stderr; echo $? > rc)
  done
  if diff -r "$work/old" "$work/new" > /dev/null; then
    echo "same (exit $(cat "$work/new/rc"), $(ls "$work/new/out" | wc -l) files): $args"
  else
    echo "DIFFERENT: $args"; diff -r "$work/old" "$work/new" | head -5; fail=1
  fi
}
for args in "${fresh[@]}"; do compare "$args" no; done
for args in "${existing[@]}"; do compare "$args" yes; done
exit $fail
