// Replays every input the fuzz targets kept (crashes once found, and their seeds) with the targets'
// own promises, so that a fixed crash stays fixed in the ordinary and the sanitizer builds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/bitmap.h"
#include "platform/errors.h"
#include "platform/int_text.h"
#include "platform/reg_file.h"
#include "tests/support/bmp_writer.h"

namespace vantelor {
namespace {

namespace fs = std::filesystem;

// A missing folder gives an empty list instead of an exception from the iterator; each test then
// fails on its own check that there is something to replay.
std::vector<fs::path> Inputs(const std::string& target) {
  const fs::path folder = fs::path(VANTELOR_SOURCE_DIR) / "tests" / "fuzz_regressions" / target;
  std::vector<fs::path> files;
  if (fs::is_directory(folder)) {
    for (const auto& entry : fs::directory_iterator(folder)) {
      if (entry.is_regular_file()) files.push_back(entry.path());
    }
  }
  // The order of a directory iterator is unspecified; sorting makes runs and their traces
  // repeatable.
  std::sort(files.begin(), files.end());
  return files;
}

// Built from the byte range, so zero bytes inside an input do not end the text.
std::string Text(const fs::path& file) {
  const std::vector<std::uint8_t> bytes = testing::ReadFileBytes(file.string());
  return std::string(bytes.begin(), bytes.end());
}

TEST(FuzzRegressionTest, BitmapsLoadOrAreRefusedAsNotValid) {
  const std::vector<fs::path> files = Inputs("bmp");
  ASSERT_FALSE(files.empty());
  for (const fs::path& file : files) {
    SCOPED_TRACE(file.filename().string());
    Bitmap bitmap;
    try {
      bitmap.LoadFromMemory(testing::ReadFileBytes(file.string()));
    } catch (const BitmapError& e) {
      // This one refusal is allowed; an exception of another type leaves the loop and fails the
      // test.
      EXPECT_STREQ(e.what(), "Bitmap image is not valid");
      continue;
    }
    ASSERT_GT(bitmap.Width(), 0);
    ASSERT_GT(bitmap.Height(), 0);
    // Reads the last pixel of each row, where a row stored too short would be overrun; the colour
    // itself does not matter.
    for (std::int32_t y = 0; y < bitmap.Height(); ++y) (void)bitmap.PixelColour(bitmap.Width() - 1, y);
    // Both conversions must start from the format that was loaded, so one of them works on a copy.
    Bitmap copy = bitmap;
    copy.ConvertTo8Bit();
    bitmap.ConvertTo32Bit();
    EXPECT_EQ(bitmap.Format(), FrameFormat::Bit32);
  }
}

TEST(FuzzRegressionTest, IntegerTextsPrintBackToTheirValue) {
  const std::vector<fs::path> files = Inputs("int_text");
  ASSERT_FALSE(files.empty());
  for (const fs::path& file : files) {
    SCOPED_TRACE(file.filename().string());
    const auto value = TryStrToInt(Text(file));
    if (value) {
      // A refused text is fine. An accepted one may be written otherwise than it prints: "$1F"
      // gives 31, and "31" must give 31 again.
      EXPECT_EQ(TryStrToInt(std::to_string(*value)), value);
    }
  }
}

TEST(FuzzRegressionTest, SettingsFilesReadBackOrFailOnALine) {
  const std::vector<fs::path> files = Inputs("reg_file");
  ASSERT_FALSE(files.empty());
  for (const fs::path& file : files) {
    SCOPED_TRACE(file.filename().string());
    const std::string text = Text(file);
    const RegParseResult parsed = ParseRegFile(text);
    if (!parsed.Ok()) {
      // Text after the last line end counts as a line, even when empty, so an empty input has one
      // line for the error to name.
      const int lines = 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n'));
      EXPECT_GE(parsed.Error->Line, 1);
      EXPECT_LE(parsed.Error->Line, lines);
      EXPECT_FALSE(parsed.Error->Message.empty());
      continue;
    }
    // The formatted text may differ from the input; only the key name and the values have to
    // survive.
    const RegParseResult again = ParseRegFile(FormatRegFile(parsed.File));
    ASSERT_TRUE(again.Ok()) << again.Error->Line << ": " << again.Error->Message;
    EXPECT_EQ(again.File.KeyName, parsed.File.KeyName);
    EXPECT_EQ(again.File.Values, parsed.File.Values);
  }
}

}  // namespace
}  // namespace vantelor
