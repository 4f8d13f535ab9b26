/*
 * Loads small BMP files into a FrameState, shows them to a recording view and checks size, label
 * and pixel format. Each file is written to a temporary directory, read by LoadBmpFrame and passed
 * to ShowFrame, the step that reaches the view. The mode given to the load decides the format: a
 * 24-bit file becomes 8 bits in mode 0 and stays at 24 in modes 1 and 2.
 */
#include "frames/frame_loader.h"

#include <gtest/gtest.h>

#include "frames/samples.h"
#include "platform/errors.h"
#include "tests/support/bmp_writer.h"
#include "tests/support/temp_dir.h"

namespace vantelor {
namespace {

// Keeps what ShowFrame sends. Status texts are joined rather than replaced, so a label sent twice
// would fail the equality check.
class FakeView : public FrameView {
 public:
  void ClearPreview() override { ++Clears; }
  void ShowPreview(const Bitmap&, int width, int height) override { Shown = {width, height}; }
  void AppendStatus(const std::string& text) override { Status += text; }
  int Clears = 0;
  std::pair<int, int> Shown{0, 0};
  std::string Status;
};

TEST(FormatLabelTest, LabelsEveryFormat) {
  EXPECT_EQ(FormatLabel(FrameFormat::Bit1), "1 bit ! non supporté !");
  EXPECT_EQ(FormatLabel(FrameFormat::Bit4), "4 bits ! non supporté !");
  EXPECT_EQ(FormatLabel(FrameFormat::Bit8), "8 bits");
  EXPECT_EQ(FormatLabel(FrameFormat::Bit15), "15 bits ! non supporté !");
  EXPECT_EQ(FormatLabel(FrameFormat::Bit16), "16 bits ! non supporté !");
  EXPECT_EQ(FormatLabel(FrameFormat::Bit24), "24 bits");
  EXPECT_EQ(FormatLabel(FrameFormat::Bit32), "32 bits");
  EXPECT_EQ(FormatLabel(FrameFormat::Custom), "inconnu 32 bits");
  EXPECT_EQ(FormatLabel(FrameFormat::Device), "inconnu 32 bits");
  EXPECT_EQ(FormatLabel(static_cast<FrameFormat>(42)), " inconnu ! non supporté !");
}

// A frame that was never loaded still gets a label, while its width stays 0.
TEST(LoadBmpFrameTest, WithoutAFileTheHeldFrameIsLabelled) {
  FrameState frame;
  DescribeHeldFrame(frame);
  EXPECT_EQ(frame.FormatText, "32 bits");
  EXPECT_EQ(frame.FrameWidth, 0);
}

TEST(LoadBmpFrameTest, LoadsSizesAndLabelsByColourMode) {
  testing::TempDir dir;
  const std::string path = dir / "img1.bmp";
  testing::WriteFileBytes(path, testing::EncodeBmp24(352, 288, [](int, int) { return Colour{255, 255, 255}; }));
  struct Case {
    int mode;
    FrameFormat format;
    const char* label;
  };
  for (const Case& c : {Case{0, FrameFormat::Bit8, " Format: 8 bits"}, Case{1, FrameFormat::Bit24, " Format: 24 bits"},
                        Case{2, FrameFormat::Bit24, " Format: 24 bits"}}) {
    FrameState frame;
    frame.CurrentFramePath = path;
    FakeView view;
    LoadBmpFrame(frame, path, c.mode);
    EXPECT_EQ(view.Status, "");
    ShowFrame(frame, view);
    EXPECT_EQ(frame.CurrentFrame.Format(), c.format);
    EXPECT_EQ(frame.Planes, c.mode == 0 ? 1 : 3);
    EXPECT_EQ(view.Status, c.label);
    EXPECT_EQ(frame.FrameWidth, 352);
    EXPECT_EQ(frame.FrameHeight, 288);
    // Height is the limit here: 352 x 288 scaled to 240 rows is 352 * 240 / 288 = 293.3 wide,
    // which is within 320.
    EXPECT_EQ(view.Shown, (std::pair<int, int>{293, 240}));
  }
}

TEST(LoadBmpFrameTest, ModeZeroGivesAColourFrameItsBrightnessInSixtyFourLevels) {
  testing::TempDir dir;
  const std::string path = dir / "img1.bmp";
  // White, black and a mid grey.
  testing::WriteFileBytes(path, testing::EncodeBmp24(3, 1, [](int x, int) {
                            const std::uint8_t v = x == 0 ? 255 : x == 1 ? 0 : 128;
                            return Colour{v, v, v};
                          }));
  FrameState frame;
  LoadBmpFrame(frame, path, 0);
  std::uint8_t row[3];
  // The load stored grey indices running from 0 for white to 63 for black, and the sampler inverts
  // them. Grey 128 has index 31, so it gives 63 - 31 = 32.
  RowSampler(0, frame.CurrentFrame.Format(), 3).Mono(frame.CurrentFrame.ScanLine(0), row);
  EXPECT_EQ(row[0], 63);
  EXPECT_EQ(row[1], 0);
  EXPECT_EQ(row[2], 32);
}

TEST(LoadBmpFrameTest, AnUnreadableFrameLeavesSizeAndStatusAlone) {
  testing::TempDir dir;
  FrameState frame;
  frame.CurrentFramePath = dir / "broken.bmp";
  testing::WriteFileBytes(frame.CurrentFramePath, {'B', 'M', 1});
  // Three bytes cannot hold a header. The label and width must keep their first values, so the
  // load may set them only after decoding succeeds.
  EXPECT_THROW(LoadBmpFrame(frame, frame.CurrentFramePath, 1), BitmapError);
  EXPECT_EQ(frame.FormatText, "");
  EXPECT_EQ(frame.FrameWidth, 0);
}

// Mode 2 needs three colour planes, so an 8-bit row is expanded to 32 bits for it, while modes 0
// and 1 read the index itself.
TEST(PrepareFrameForSamplesTest, ConvertsOnlyFormatsTheModeCannotRead) {
  struct Case {
    int mode;
    FrameFormat before, after;
  };
  for (const Case& c : {Case{1, FrameFormat::Bit8, FrameFormat::Bit8}, Case{1, FrameFormat::Bit24, FrameFormat::Bit24},
                        Case{1, FrameFormat::Bit4, FrameFormat::Bit32}, Case{1, FrameFormat::Bit15, FrameFormat::Bit32},
                        Case{2, FrameFormat::Bit8, FrameFormat::Bit32}, Case{2, FrameFormat::Bit24, FrameFormat::Bit24},
                        Case{0, FrameFormat::Bit8, FrameFormat::Bit8}}) {
    FrameState frame;
    frame.CurrentFrame.Reset(c.before, 2, 2);
    PrepareFrameForSamples(frame, c.mode);
    EXPECT_EQ(frame.CurrentFrame.Format(), c.after);
  }
}

}  // namespace
}  // namespace vantelor
