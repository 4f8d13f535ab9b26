/*
 * Checks that a frame size is scaled up or down to fit 320 by 240 with its proportions kept. A
 * very thin frame can get a side of 0: 4000 x 1 scales to a height of 0.08.
 */
#include "frames/preview_size.h"

#include <gtest/gtest.h>

namespace vantelor {
namespace {

TEST(PreviewSizeTest, KeepsTheFramesProportionsWithin320By240) {
  struct Case {
    int w, h;
    PreviewSize expected;
  };
  for (const Case& c : {Case{640, 480, {320, 240}}, Case{160, 120, {320, 240}}, Case{352, 288, {293, 240}},
                        Case{176, 144, {293, 240}}, Case{320, 200, {320, 200}}, Case{240, 320, {180, 240}},
                        Case{100, 100, {240, 240}}, Case{4000, 1, {320, 0}}, Case{1, 4000, {0, 240}}}) {
    EXPECT_EQ(PreviewSizeFor(c.w, c.h), c.expected) << c.w << " x " << c.h;
  }
}

}  // namespace
}  // namespace vantelor
