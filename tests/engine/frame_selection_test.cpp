/*
 * Checks how a typed first frame, last frame and step pick frames out of a film. Selected turns
 * the three texts into options through Number, builds a FrameSelection for a film of the given
 * length and walks it, so a test can compare the whole list at once. The last test goes through
 * the settings table instead, from text to option and back.
 */
#include "engine/frame_selection.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/errors.h"
#include "platform/text.h"
#include "settings/settings_table.h"

namespace vantelor {
namespace {

// Frame numbers as the boxes hold them: "" for none.
std::optional<int> Number(const char* text) {
  // Trimmed first, so that a box of blanks counts as none: std::stoi throws on text without
  // digits.
  const std::string trimmed = TrimText(text);
  return trimmed.empty() ? std::nullopt : std::optional<int>(std::stoi(trimmed));
}

std::vector<int> Selected(const char* from, const char* to, const char* step, int frames) {
  ConversionOptions options;
  options.FirstFrame = Number(from);
  options.LastFrame = Number(to);
  options.FrameStep = Number(step);
  const FrameSelection selection(options, frames);
  std::vector<int> indexes;
  // From 2 to 9 by 3 over 10 frames, j = 0, 1, 2 gives 1, 4, 7: the boxes count from 1, the film's
  // indexes from 0.
  for (int j = 0; j < selection.Count(); ++j) indexes.push_back(selection.FilmIndex(j));
  return indexes;
}

TEST(FrameSelectionTest, GivesTheFilmsIndexesOfTheFramesAsked) {
  struct Case {
    const char *From, *To, *Step;
    int Frames;
    std::vector<int> Indexes;
  };
  const Case cases[] = {
      {"", "", "", 4, {0, 1, 2, 3}},
      {"", "", "", 0, {}},
      {"2", "3", "", 5, {1, 2}},
      {"2", "", "", 3, {1, 2}},
      {"", "2", "", 3, {0, 1}},
      {"1", "10", "3", 10, {0, 3, 6, 9}},
      {"2", "9", "3", 10, {1, 4, 7}},
      {" 3 ", "", " 2", 8, {2, 4, 6}},
      {"3", "3", "", 5, {2}},
      {"4", "50", "", 5, {3, 4}},  // past the end: to the film's last frame
      {"6", "", "", 5, {}},
      {"4", "2", "", 5, {}},
      {"", "0", "", 5, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Selected(c.From, c.To, c.Step, c.Frames), c.Indexes) << c.From << "-" << c.To << " every " << c.Step;
  }
}

TEST(FrameSelectionTest, NumbersThatAreNoFramesAreRefused) {
  EXPECT_THROW(Selected("0", "", "", 3), RangeError);
  EXPECT_THROW(Selected("", "", "0", 3), RangeError);
  // A last frame of 0 selects nothing, as in the table above, while a negative one throws.
  EXPECT_THROW(Selected("", "-1", "", 3), RangeError);
}

// The boxes' texts become frame numbers once, where they are read.
TEST(FrameSelectionTest, TheStoredTextsReadAsFrameNumbers) {
  ConversionOptions options;
  const SettingRow& from = SettingRowOf(SettingText::ImageDe);
  ReadSettingText(from, " 12 ", options);
  EXPECT_EQ(options.FirstFrame, 12);
  EXPECT_EQ(SettingTextOf(from, options), "12");
  // The option still holds 12 here, so this also shows that an empty text clears it.
  ReadSettingText(from, "", options);
  EXPECT_EQ(options.FirstFrame, std::nullopt);
  EXPECT_EQ(SettingTextOf(from, options), "");
  EXPECT_THROW(ReadSettingText(from, "x", options), ConvertError);
  EXPECT_THROW(ReadSettingText(from, "2.5", options), ConvertError);
  EXPECT_THROW(ReadSettingText(SettingRowOf(SettingText::ImagePas), "0", options), RangeError);
}

}  // namespace
}  // namespace vantelor
