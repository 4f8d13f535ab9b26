#include "engine/conversion_run.h"

#include <gtest/gtest.h>

#include "platform/dir_search.h"
#include "platform/errors.h"
#include "tests/support/bmp_writer.h"
#include "tests/support/file_times.h"
#include "tests/support/recording_host.h"
#include "tests/support/temp_dir.h"

namespace vantelor {
namespace {

using testing::RecordingHost;
using testing::RecordingWriters;
using testing::TempDir;

constexpr std::int64_t kFileTime = 983739912;  // 2001-03-04 21:05:12 UTC

class ConversionRunTest : public ::testing::Test {
 protected:
  void AddFrame(const std::string& name, int width = 4, int height = 3) {
    const std::string path = film_ / name;
    testing::WriteFileBytes(path, testing::EncodeBmp24(width, height, [](int x, int y) {
                              return Colour{static_cast<std::uint8_t>(x * 10), static_cast<std::uint8_t>(y * 10), 5};
                            }));
    testing::SetLastWriteTime(path, kFileTime);
  }
  void AddFrame8(const std::string& name) {
    testing::BmpSpec spec;
    spec.BitCount = 8;
    spec.Width = 2;
    spec.Height = 2;
    spec.Palette.assign(256, PaletteEntry{});
    testing::WriteFileBytes(film_ / name, testing::EncodeBmp(spec, [](int x, int) { return x; }));
  }
  RunOutcome Run() { return RunConversion(options_, frame_, host_, writers_); }
  std::vector<std::string> Ops() const {
    std::vector<std::string> ops;
    for (const auto& call : writers_.Calls) ops.push_back(call.Op + " " + call.Path + call.NumberText);
    return ops;
  }

  void SetUp() override {
    options_.FilmFolder = film_.Str();
    options_.OutputFolder = out_.Str();
  }

  TempDir film_;
  TempDir out_;
  ConversionOptions options_;
  FrameState frame_;
  RecordingHost host_;
  RecordingWriters writers_;
};

TEST_F(ConversionRunTest, ConvertsEveryFrameInSearchOrderWithItsStatusAndProgress) {
  AddFrame("img2.bmp");
  AddFrame("IMG10.bmp");
  AddFrame("img1.bmp");
  AddFrame("other.bmp");
  AddFrame("img3.txt");
  options_.OutputPrefix = "i";
  options_.FitsOutput = true;

  EXPECT_EQ(Run(), RunOutcome::Completed);

  const std::string o = out_.Str() + kPathSeparator + "i";
  EXPECT_EQ(Ops(), (std::vector<std::string>{"WritePic " + o + "1", "WriteFits " + o + "1", "WritePic " + o + "10",
                                             "WriteFits " + o + "10", "WritePic " + o + "2", "WriteFits " + o + "2"}));
  EXPECT_EQ(writers_.Calls[2].FramePath, film_ / "IMG10.bmp");
  EXPECT_EQ(writers_.Calls[0].DateText, "2001-03-04");
  EXPECT_EQ(writers_.Calls[0].TimeText, "21:05:12");
  EXPECT_EQ(writers_.Calls[0].Width, 4);
  EXPECT_EQ(host_.Statuses, (std::vector<std::string>{"Il y a 3 images dans le film Format: 24 bits",
                                                      "img1.bmp 2001-03-04 21:05:12 UTC Format: 24 bits",
                                                      "IMG10.bmp 2001-03-04 21:05:12 UTC Format: 24 bits",
                                                      "img2.bmp 2001-03-04 21:05:12 UTC Format: 24 bits",
                                                      "Convertion terminée."}));
  EXPECT_EQ(host_.ProgressMax, 3);
  EXPECT_EQ(host_.Progress, (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(host_.Repaints, 3);
  EXPECT_EQ(host_.PreviewSizes.front(), (std::pair<int, int>{320, 240}));
}

TEST_F(ConversionRunTest, LayerModeHandsTheNumberApartAndFixedWidthPads) {
  AddFrame("img7.bmp");
  options_.ColourMode = 2;
  options_.FitsOutput = true;
  options_.FixedWidth = true;
  options_.NumberWidth = "3";
  EXPECT_EQ(Run(), RunOutcome::Completed);
  const std::string o = out_.Str() + kPathSeparator + "i";
  EXPECT_EQ(Ops(), (std::vector<std::string>{"WritePicLayers " + o + "007", "WriteFitsLayers " + o + "007"}));
  EXPECT_EQ(writers_.Calls[0].NumberText, "007");
}

TEST_F(ConversionRunTest, NoToThePicQuestionStopsBeforeThatFramesFits) {
  AddFrame("img1.bmp");
  AddFrame("img2.bmp");
  options_.FitsOutput = true;
  testing::WriteFileBytes(out_ / "i2.pic", {1});
  host_.Answers = {OverwriteAnswer::No};

  EXPECT_EQ(Run(), RunOutcome::Interrupted);
  EXPECT_EQ(host_.Questions, (std::vector<std::string>{out_ / "i2.pic"}));
  EXPECT_EQ(writers_.Calls.size(), 2u);  // frame 1 only
  EXPECT_EQ(host_.Status, "Convertion interrompue.");
  EXPECT_EQ(host_.Progress, (std::vector<int>{0, 1}));
}

TEST_F(ConversionRunTest, AllStopsTheQuestionsForTheRestOfTheRunOnly) {
  AddFrame("img1.bmp");
  AddFrame("img2.bmp");
  options_.FitsOutput = true;
  for (const char* name : {"i1.pic", "i1.fit", "i2.pic"}) testing::WriteFileBytes(out_ / name, {1});
  host_.Answers = {OverwriteAnswer::All};
  EXPECT_EQ(Run(), RunOutcome::Completed);
  EXPECT_EQ(host_.Questions.size(), 1u);
  EXPECT_EQ(writers_.Calls.size(), 4u);

  host_.Answers = {OverwriteAnswer::Yes, OverwriteAnswer::Yes, OverwriteAnswer::Yes};
  EXPECT_EQ(Run(), RunOutcome::Completed);
  EXPECT_EQ(host_.Questions.size(), 4u);
}

TEST_F(ConversionRunTest, SkipKeepsThatFramesFilesAndGoesOn) {
  AddFrame("img1.bmp");
  AddFrame("img2.bmp");
  options_.FitsOutput = true;
  testing::WriteFileBytes(out_ / "i1.pic", {1});
  host_.Answers = {OverwriteAnswer::Skip};
  EXPECT_EQ(Run(), RunOutcome::Completed);
  const std::string o = out_.Str() + kPathSeparator + "i";
  EXPECT_EQ(Ops(), (std::vector<std::string>{"WritePic " + o + "2", "WriteFits " + o + "2"}));
  EXPECT_EQ(host_.Progress, (std::vector<int>{0, 1, 2}));
}

TEST_F(ConversionRunTest, SeparationRefusesAFirstFrameThatIsNot24Or32Bits) {
  AddFrame8("img1.bmp");
  AddFrame("img2.bmp");
  options_.ColourMode = 2;
  EXPECT_EQ(Run(), RunOutcome::Refused);
  EXPECT_EQ(host_.Messages, (std::vector<std::string>{
                                "Le format de l'image doit etre 24 ou 32 bits pour permettre la séparation des couleurs"}));
  EXPECT_TRUE(writers_.Calls.empty());
}

TEST_F(ConversionRunTest, LaterFramesAreConvertedToAFormatTheModeReads) {
  AddFrame("img1.bmp");
  AddFrame8("img2.bmp");
  options_.ColourMode = 2;
  EXPECT_EQ(Run(), RunOutcome::Completed);
  ASSERT_EQ(writers_.Calls.size(), 2u);
  EXPECT_EQ(writers_.Calls[1].Format, FrameFormat::Bit32);
}

TEST_F(ConversionRunTest, NoColourModeCallsNoWriter) {
  AddFrame("img1.bmp");
  options_.ColourMode = -1;
  EXPECT_EQ(Run(), RunOutcome::Completed);
  EXPECT_TRUE(writers_.Calls.empty());
}

TEST_F(ConversionRunTest, EmptyFilmEndsAtOnce) {
  EXPECT_EQ(Run(), RunOutcome::Completed);
  EXPECT_EQ(host_.Statuses.front(), "Il y a 0 images dans le film Format: 32 bits");
  EXPECT_EQ(host_.Status, "Convertion terminée.");
  EXPECT_GE(host_.PreviewClears, 1);
  EXPECT_TRUE(writers_.Calls.empty());
}

TEST_F(ConversionRunTest, ScanTakesThePrefixAsTypedWhileTheRunTrimsIt) {
  AddFrame("img1.bmp");
  AddFrame("img2.bmp");
  options_.InputPrefix = "img ";
  EXPECT_EQ(Run(), RunOutcome::Completed);
  EXPECT_EQ(host_.Statuses.front(), "Il y a 0 images dans le film Format: 32 bits");
  EXPECT_EQ(host_.ProgressMax, 0);
  EXPECT_EQ(writers_.Calls.size(), 2u);
}

TEST_F(ConversionRunTest, WidthThatIsNoIntegerStopsBeforeTheFirstFrame) {
  AddFrame("img1.bmp");
  options_.FixedWidth = true;
  options_.NumberWidth = "x";
  EXPECT_THROW(Run(), ConvertError);
  EXPECT_EQ(host_.Status, "Il y a 1 images dans le film Format: 24 bits");
  EXPECT_TRUE(writers_.Calls.empty());
}

TEST_F(ConversionRunTest, BrokenFrameStopsTheRunWithTheBitmapError) {
  AddFrame("img1.bmp");
  testing::WriteFileBytes(film_ / "img2.bmp", {'B', 'M', 0, 0});
  AddFrame("img3.bmp");
  try {
    Run();
    FAIL() << "no error";
  } catch (const BitmapError& e) {
    EXPECT_STREQ(e.what(), "Bitmap image is not valid");
  }
  EXPECT_EQ(writers_.Calls.size(), 1u);
  EXPECT_EQ(host_.Status.rfind("img2.bmp 2001", 0), std::string::npos);
}

TEST_F(ConversionRunTest, EmptyOutputFolderNamesFilesAtTheRoot) {
  AddFrame("img1.bmp");
  options_.OutputFolder = "";
  Run();
  ASSERT_EQ(writers_.Calls.size(), 1u);
  EXPECT_EQ(writers_.Calls[0].Path, std::string(1, kPathSeparator) + "i1");
}

TEST_F(ConversionRunTest, KeepNameMapsTwoFramesToOneOutputAndAsksBeforeTheSecond) {
  AddFrame("a.1.bmp");
  AddFrame("a.2.bmp");
  options_.InputPrefix = "a";
  options_.KeepFrameName = true;
  // The recording writer leaves no file, so plant the first frame's output.
  testing::WriteFileBytes(out_ / "a.pic", {1});
  host_.Answers = {OverwriteAnswer::Yes, OverwriteAnswer::Yes};
  Run();
  EXPECT_EQ(host_.Questions, (std::vector<std::string>{out_ / "a.pic", out_ / "a.pic"}));
  EXPECT_EQ(Ops(), (std::vector<std::string>{"WritePic " + out_.Str() + kPathSeparator + "a", "WritePic " + out_.Str() + kPathSeparator + "a"}));
}

}  // namespace
}  // namespace vantelor
