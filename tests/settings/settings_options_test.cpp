#include "settings/settings_options.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "settings/settings_table.h"
#include "tests/support/temp_dir.h"

namespace vantelor {
namespace {

// Options with every stored field away from its default.
ConversionOptions Changed(const std::string& outputFolder) {
  ConversionOptions o;
  o.FilmFolder = std::string("/films/m42");
  o.InputPrefix = std::string("cap");
  o.OutputFolder = outputFolder;
  o.KeepFrameName = true;
  o.OutputPrefix = std::string("j");
  o.FixedWidth = true;
  o.NumberWidth = std::string("4");
  o.ColourMode = 2;
  o.PicOutput = false;
  o.FitsOutput = true;
  o.FitsDepth = 16;
  o.ObjectName = std::string("M42");
  o.Telescope = std::string("T200");
  o.Instrument = std::string("");
  o.Observer = std::string("Moi");
  o.Comment = std::string("nuit");
  o.ManualObsTime = true;
  o.PreciseTime = true;
  o.ExposureText = std::string("0.04");
  o.IntervalText = std::string("1/25");
  o.SerOutput = true;
  return o;
}

bool SameStoredFields(const ConversionOptions& a, const ConversionOptions& b) {
  return a.FilmFolder == b.FilmFolder && a.InputPrefix == b.InputPrefix && a.OutputFolder == b.OutputFolder &&
         a.KeepFrameName == b.KeepFrameName && a.OutputPrefix == b.OutputPrefix && a.FixedWidth == b.FixedWidth &&
         a.NumberWidth == b.NumberWidth && a.ColourMode == b.ColourMode && a.PicOutput == b.PicOutput &&
         a.FitsOutput == b.FitsOutput && a.FitsDepth == b.FitsDepth && a.ObjectName == b.ObjectName &&
         a.Telescope == b.Telescope && a.Instrument == b.Instrument && a.Observer == b.Observer &&
         a.Comment == b.Comment && a.ManualObsTime == b.ManualObsTime && a.PreciseTime == b.PreciseTime &&
         a.ExposureText == b.ExposureText && a.IntervalText == b.IntervalText && a.SerOutput == b.SerOutput;
}

TEST(SettingsOptionsTest, EveryStoredFieldGoesThroughTheStoreAndBack) {
  testing::TempDir out;
  const ConversionOptions changed = Changed(out.Path().string());
  for (const ConversionOptions& original : {ConversionOptions{}, changed}) {
    ConversionOptions back;
    ApplyStoredSettings(StoredSettingsOf(original), back, 42.5);
    EXPECT_TRUE(SameStoredFields(back, original)) << "from " << original.FilmFolder;
    EXPECT_EQ(back.ManualDate, 42.5);
    EXPECT_EQ(back.ManualTime, 42.5);
  }
}

TEST(SettingsOptionsTest, AVanishedOutputFolderIsNotTaken) {
  ConversionOptions back;
  back.OutputFolder = "/kept";
  ApplyStoredSettings(StoredSettingsOf(Changed("/no/such/folder")), back, 0);
  EXPECT_EQ(back.OutputFolder, "/kept");
}

TEST(SettingsOptionsTest, NeitherDepthButtonReadsAsSixteenBits) {
  StoredSettings s;
  s.FormatFITS8 = s.FormatFITS16 = false;
  ConversionOptions o;
  ApplyStoredSettings(s, o, 0);
  EXPECT_EQ(o.FitsDepth, 16);
}

// The table names each value, control and batch option once.
TEST(SettingsTableTest, NamesControlsAndFlagsAreUnique) {
  std::set<std::string> names, controls, flags;
  for (const SettingRow& row : SettingRowsInLoadOrder()) {
    EXPECT_TRUE(names.insert(row.Name).second) << row.Name;
    EXPECT_TRUE(controls.insert(row.Control).second) << row.Control;
    if (row.Flag != nullptr) {
      EXPECT_TRUE(flags.insert(row.Flag).second) << row.Flag;
    }
  }
  EXPECT_EQ(SettingRowsInSaveOrder().size(), SettingRowsInLoadOrder().size());
}

}  // namespace
}  // namespace vantelor
