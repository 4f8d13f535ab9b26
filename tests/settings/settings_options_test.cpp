#include "settings/settings_options.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>
#include <tuple>

#include "settings/settings_table.h"
#include "platform/errors.h"
#include "tests/support/config_home.h"
#include "tests/support/text_controls.h"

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
  o.NumberWidth = 4;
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
  o.Exposure = RationalSeconds{1, 25};
  o.Interval = RationalSeconds{1, 30};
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
         a.Exposure == b.Exposure && a.Interval == b.Interval && a.SerOutput == b.SerOutput;
}

class SettingsOptionsTest : public ::testing::Test {
 protected:
  testing::ScopedConfigHome home_;
};

// What the batch command stores and loads: the run settings themselves, through the store's texts.
TEST_F(SettingsOptionsTest, EveryStoredFieldGoesThroughTheStoreAndBack) {
  for (const std::string& outputFolder : {std::string("/films/out"), std::string()}) {
    for (const bool changed : {false, true}) {
      ConversionOptions original = changed ? Changed(outputFolder) : ConversionOptions{};
      SaveSettings(OptionsControls(original));
      ConversionOptions back;
      OptionsControls controls(back);
      back.OutputFolder = LoadSettings(controls);
      EXPECT_TRUE(controls.Warnings().empty());
      EXPECT_TRUE(SameStoredFields(back, original)) << "changed " << changed;
    }
  }
}

TEST_F(SettingsOptionsTest, NeitherDepthButtonReadsAsSixteenBits) {
  for (const auto& [eight, sixteen, depth] : {std::tuple{0, 0, 16}, {1, 0, 8}, {0, 1, 16}, {1, 1, 16}}) {
    home_.WriteStore("\"FormatFITS8\"=dword:0000000" + std::to_string(eight) + "\n\"FormatFITS16\"=dword:0000000" +
                     std::to_string(sixteen) + "\n");
    ConversionOptions o;
    OptionsControls controls(o);
    LoadSettings(controls);
    EXPECT_EQ(o.FitsDepth, depth) << eight << sixteen;
  }
}

// A stored text that does not read as its setting keeps the setting's default, with a warning naming
// the value; the values beside it are taken. Durations and the width follow the flags' rules.
TEST_F(SettingsOptionsTest, ABadStoredTextFallsBackAloneWithAWarning) {
  home_.WriteStore("\"Longueur2\"=\"trois\"\n\"Object\"=\"M42\"\n\"HeurePrecise\"=dword:00000001\n"
                   "\"Pose\"=\"0\"\n\"Intervalle\"=\"0.0000000004\"\n\"FormatSER\"=dword:00000001\n");
  ConversionOptions o;
  OptionsControls controls(o);
  LoadSettings(controls);
  EXPECT_EQ(controls.Warnings(),
            (std::vector<std::string>{"valeur enregistrée « Longueur2 » ignorée : 'trois' is not a valid integer value",
                                      "valeur enregistrée « Pose » ignorée : '0' n'est pas une durée valide",
                                      "valeur enregistrée « Intervalle » ignorée : '0.0000000004' n'est pas une "
                                      "durée valide"}));
  const ConversionOptions defaults;
  EXPECT_EQ(o.NumberWidth, defaults.NumberWidth);
  EXPECT_EQ(o.Exposure, std::nullopt);
  EXPECT_EQ(o.Interval, std::nullopt);
  EXPECT_EQ(o.ObjectName, "M42");
  EXPECT_TRUE(o.PreciseTime);
  EXPECT_TRUE(o.SerOutput);
}

// The window's controls: before a run, the first value the run would read that does not read raises
// its error; values the run does not read are not judged.
TEST(SettingsOptionsCheckTest, TheWindowsValuesAreCheckedBeforeARun) {
  struct Case {
    std::vector<SettingBox> Checked;
    SettingText Which;
    std::string Text;
    std::string Message;  // "" when the run may start
  };
  using B = SettingBox;
  using T = SettingText;
  const std::vector<Case> cases{
      {{}, T::Longueur2, "2", ""},
      {{B::Suffixe2}, T::Longueur2, "x", "'x' is not a valid integer value"},
      {{B::Suffixe2}, T::Longueur2, " $1F", ""},
      {{}, T::Longueur2, "x", ""},                          // no fixed width: not read
      {{B::Suffixe2, B::NomFixe}, T::Longueur2, "x", ""},  // the kept name: not read
      {{B::DateObs}, T::Intervalle, "0", "'0' n'est pas une durée valide"},
      {{B::DateObs}, T::Intervalle, "1/2.5", "'1/2.5' n'est pas une durée valide"},
      {{B::DateObs}, T::Intervalle, "1001/30000", ""},
      {{}, T::Intervalle, "1/0", ""},  // no typed time: not read
      {{B::HeurePrecise}, T::Pose, "0,0000000001", "'0,0000000001' n'est pas une durée valide"},
      {{B::HeurePrecise}, T::Pose, "0,04", ""},
      {{}, T::Pose, "abc", ""},  // no precise times: not read
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Text);
    testing::TextControls controls;
    for (const SettingBox box : c.Checked) controls.SetChecked(box, true);
    controls.SetText(c.Which, c.Text);
    if (c.Message.empty()) {
      EXPECT_NO_THROW(CheckRunSettings(controls));
    } else {
      try {
        CheckRunSettings(controls);
        ADD_FAILURE() << "no error";
      } catch (const Error& e) {
        EXPECT_EQ(e.what(), c.Message);
      }
    }
  }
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
