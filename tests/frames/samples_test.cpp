#include "frames/samples.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/errors.h"

namespace vantelor {
namespace {

TEST(MonoSampleTest, ModeZeroInvertsTheIndexWithinSixtyFourLevels) {
  const std::vector<std::uint8_t> line = {0, 1, 62, 63, 64, 200};
  const std::vector<int> expected = {63, 62, 1, 0, 0, 0};
  std::vector<std::uint8_t> row(line.size());
  RowSampler(0, FrameFormat::Bit8, static_cast<int>(line.size())).Mono(line, row.data());
  for (std::size_t c = 0; c < line.size(); ++c) {
    EXPECT_EQ(MonoSample(line, static_cast<int>(c), 0, FrameFormat::Bit8), expected[c]);
    EXPECT_EQ(row[c], expected[c]);
  }
}

TEST(MonoSampleTest, ModeOneIsTheMeanOfBlueGreenAndRedOrTheIndex) {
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

}  // namespace
}  // namespace vantelor
