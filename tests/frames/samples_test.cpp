/*
 * Checks how scan lines become samples. MonoSample and LayerSamples give the rule for one pixel,
 * and RowSampler must give the same for whole rows with either choice of kernels. A sample is an
 * inverted index in mode 0, the mean of the channels or the plain index in mode 1, and separate
 * red, green and blue in mode 2. RowSampler checks the row width when it is built, before Mono or
 * Layers touches a line.
 */
#include "frames/samples.h"

#include <gtest/gtest.h>

#include <span>
#include <vector>

#include "platform/errors.h"

namespace vantelor {
namespace {

TEST(MonoSampleTest, ModeZeroInvertsTheIndexWithinSixtyFourLevels) {
  const std::vector<std::uint8_t> line = {0, 1, 62, 63, 64, 200};
  // The rule is 63 - index, held at 0 from below: 62 gives 1, while 64 would give -1 and gives 0.
  const std::vector<int> expected = {63, 62, 1, 0, 0, 0};
  std::vector<std::uint8_t> row(line.size());
  RowSampler(0, FrameFormat::Bit8, static_cast<int>(line.size())).Mono(line, row.data());
  for (std::size_t c = 0; c < line.size(); ++c) {
    EXPECT_EQ(MonoSample(line, static_cast<int>(c), 0, FrameFormat::Bit8), expected[c]);
    EXPECT_EQ(row[c], expected[c]);
  }
}

TEST(MonoSampleTest, ModeOneIsTheMeanOfBlueGreenAndRedOrTheIndex) {
  // The mean is cut, not rounded: 61 / 3 is 20 and 764 / 3 = 254.67 is 254. In the 32-bit line the
  // fourth bytes, 99 and 0, must not count.
  const std::vector<std::uint8_t> line24 = {10, 20, 31, 255, 255, 254};
  const std::vector<std::uint8_t> line32 = {10, 20, 31, 99, 255, 255, 254, 0};
  const std::vector<std::uint8_t> line8 = {7, 250};
  for (const auto& [line, format] : {std::pair{line24, FrameFormat::Bit24}, std::pair{line32, FrameFormat::Bit32}}) {
    std::vector<std::uint8_t> row(2);
    RowSampler(1, format, 2).Mono(line, row.data());
    EXPECT_EQ(MonoSample(line, 0, 1, format), 20);
    EXPECT_EQ(MonoSample(line, 1, 1, format), 254);
    EXPECT_EQ(row, (std::vector<std::uint8_t>{20, 254}));
  }
  EXPECT_EQ(MonoSample(line8, 1, 1, FrameFormat::Bit8), 250);
}

TEST(LayerSamplesTest, SplitsRedGreenAndBlue) {
  const std::vector<std::uint8_t> line24 = {1, 2, 3};
  const std::vector<std::uint8_t> line32 = {1, 2, 3, 4};
  EXPECT_EQ(LayerSamples(line24, 0, FrameFormat::Bit24), (LayerSample{3, 2, 1}));
  EXPECT_EQ(LayerSamples(line32, 0, FrameFormat::Bit32), (LayerSample{3, 2, 1}));
  std::uint8_t r = 0, g = 0, b = 0;
  RowSampler(2, FrameFormat::Bit32, 1).Layers(line32, &r, &g, &b);
  EXPECT_EQ((LayerSample{r, g, b}), (LayerSample{3, 2, 1}));
}

TEST(RowSamplerTest, RefusesRowsThatReachPastTheScanLineBound) {
  struct Case {
    int mode;
    FrameFormat format;
    int widest;
  };
  // The bound is 32768 bytes a row: 10922 pixels of 3 bytes take 32766 and one more passes it,
  // while 8192 pixels of 4 bytes fill it exactly.
  for (const Case& c : {Case{0, FrameFormat::Bit8, 32768}, Case{1, FrameFormat::Bit8, 32768},
                        Case{1, FrameFormat::Bit24, 10922}, Case{2, FrameFormat::Bit24, 10922},
                        Case{1, FrameFormat::Bit32, 8192}, Case{2, FrameFormat::Bit32, 8192}}) {
    EXPECT_NO_THROW(RowSampler(c.mode, c.format, c.widest));
    EXPECT_THROW(RowSampler(c.mode, c.format, c.widest + 1), RangeError) << c.widest;
  }
}

TEST(RowOrderTest, BottomRowComesFirst) {
  EXPECT_EQ(ScanLineOfOutputRow(0, 2), 1);
  EXPECT_EQ(ScanLineOfOutputRow(1, 2), 0);
}

// The row loops are vectorised, in an AVX2 build and a baseline build: the bodies and tails of both must
// give what the per-pixel rule gives, at every width around the vector sizes and for every byte value.
class RowKernelsTest : public ::testing::TestWithParam<RowKernels> {};

TEST_P(RowKernelsTest, WholeRowsAgreeWithThePerPixelRuleAtEveryWidth) {
  const RowKernels kernels = GetParam();
  // The widest row, 640 pixels of 4 bytes, needs 2560 of these 2800 bytes.
  std::vector<std::uint8_t> line(4 * 700);
  // 89 is odd, so i * 89 alone takes all 256 byte values before repeating. The i / 7 term breaks
  // that period, so later blocks differ from the first.
  for (std::size_t i = 0; i < line.size(); ++i) line[i] = static_cast<std::uint8_t>((i * 89 + i / 7) & 0xFF);
  const std::span<const std::uint8_t> bytes(line);
  std::vector<int> widths;
  for (int w = 1; w <= 100; ++w) widths.push_back(w);
  widths.push_back(640);
  struct Case {
    int Mode;
    FrameFormat Format;
  };
  const Case cases[] = {{0, FrameFormat::Bit8}, {1, FrameFormat::Bit8}, {1, FrameFormat::Bit24}, {1, FrameFormat::Bit32}};
  for (const Case& c : cases) {
    for (const int w : widths) {
      // One guard byte follows the row, so a vector store that spills past the width changes it.
      std::vector<std::uint8_t> row(static_cast<std::size_t>(w) + 1, 0xEE);
      RowSampler(c.Mode, c.Format, w, kernels).Mono(bytes, row.data());
      for (int x = 0; x < w; ++x) {
        ASSERT_EQ(row[static_cast<std::size_t>(x)], MonoSample(bytes, x, c.Mode, c.Format))
            << "mode " << c.Mode << " width " << w << " pixel " << x;
      }
      EXPECT_EQ(row.back(), 0xEE) << "wrote past the row, width " << w;
    }
  }
  for (const FrameFormat format : {FrameFormat::Bit24, FrameFormat::Bit32}) {
    for (const int w : widths) {
      std::vector<std::uint8_t> red(static_cast<std::size_t>(w) + 1, 0xEE), green(red), blue(red);
      RowSampler(2, format, w, kernels).Layers(bytes, red.data(), green.data(), blue.data());
      for (int x = 0; x < w; ++x) {
        const auto i = static_cast<std::size_t>(x);
        ASSERT_EQ((LayerSample{red[i], green[i], blue[i]}), LayerSamples(bytes, x, format)) << "width " << w;
      }
      EXPECT_EQ(red.back(), 0xEE);
      EXPECT_EQ(green.back(), 0xEE);
      EXPECT_EQ(blue.back(), 0xEE);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(BothBuilds, RowKernelsTest, ::testing::Values(RowKernels::Best, RowKernels::Baseline),
                         [](const auto& info) { return info.param == RowKernels::Best ? "Best" : "Baseline"; });

// The choice itself: the baseline when asked for, AVX2 exactly where the processor takes it.
TEST(RowKernelsTest, BestIsAvx2WhereTheProcessorHasItAndBaselineNever) {
  for (const int mode : {0, 1}) {
    // With no kernel argument the choice must follow the processor that runs the test, so neither
    // answer is fixed here.
    EXPECT_EQ(RowSampler(mode, FrameFormat::Bit8, 8).UsesAvx2(), ProcessorHasAvx2());
    EXPECT_FALSE(RowSampler(mode, FrameFormat::Bit8, 8, RowKernels::Baseline).UsesAvx2());
  }
}

}  // namespace
}  // namespace vantelor
