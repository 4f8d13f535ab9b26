#include "platform/grey_palette.h"

#include <cstdlib>
#include <vector>

#include "platform/bitmap.h"

namespace vantelor {
namespace {

constexpr int GreyLevels = 64;

// round(255 x k / 63) for k = 63 - i. 255k / 63 is never a half (510k is even, 63 is odd), so
// rounding up from .5 and rounding half to even agree.
constexpr std::uint8_t GreyLevel(int index) {
  const int k = GreyLevels - 1 - index;
  return static_cast<std::uint8_t>((2 * 255 * k + (GreyLevels - 1)) / (2 * (GreyLevels - 1)));
}

std::vector<PaletteEntry> MakePalette() {
  std::vector<PaletteEntry> palette(256);
  for (int i = 0; i < GreyLevels; ++i) {
    const std::uint8_t g = GreyLevel(i);
    palette[static_cast<std::size_t>(i)] = {g, g, g, 0};
  }
  return palette;
}

std::array<std::uint8_t, 766> MakeIndexTable() {
  std::array<std::uint8_t, 766> table{};
  for (int sum = 0; sum < 766; ++sum) {
    // Distances compared as |3 x grey - sum|, three times |grey - mean|, so no fractions; the strict
    // comparison keeps the lower index on a tie.
    int best = 0;
    int bestDistance = std::abs(3 * GreyLevel(0) - sum);
    for (int i = 1; i < GreyLevels; ++i) {
      const int distance = std::abs(3 * GreyLevel(i) - sum);
      if (distance < bestDistance) {
        best = i;
        bestDistance = distance;
      }
    }
    table[static_cast<std::size_t>(sum)] = static_cast<std::uint8_t>(best);
  }
  return table;
}

}  // namespace

const std::vector<PaletteEntry>& GreyCameraPalette() {
  static const std::vector<PaletteEntry> palette = MakePalette();
  return palette;
}

const std::array<std::uint8_t, 766>& GreyIndexBySum() {
  static const std::array<std::uint8_t, 766> table = MakeIndexTable();
  return table;
}

std::uint8_t NearestGreyIndex(Colour colour) {
  return GreyIndexBySum()[static_cast<std::size_t>(colour.Red) + colour.Green + colour.Blue];
}

}  // namespace vantelor
