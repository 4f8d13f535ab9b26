/*
 * Moves settings between in-memory controls and the settings store, in both directions, and checks
 * what happens when the store is partial, damaged or cannot be written. A test fills the store
 * with raw lines, through Registry or with SaveSettings, then calls LoadSettings and compares the
 * controls, the store's text or the error raised. The output folder travels apart from the other
 * values: LoadSettings returns it, or puts it in UnreadSettings when a value could not be read.
 * RecordingSettings also keeps the order of the calls made during a load, because the final state
 * of the depth buttons depends on it.
 */
#include "settings/settings_store.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <filesystem>

#include "platform/errors.h"
#include "platform/reg_file.h"
#include "platform/registry.h"
#include "tests/support/config_home.h"
#include "tests/support/env_var.h"
#include "tests/support/posix_only.h"
#include "tests/support/size_limit.h"
#include "tests/support/text_controls.h"

namespace vantelor {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;
using ::testing::StartsWith;
using ::testing::StrEq;
using ::testing::ThrowsMessage;

// These are the enumerators' own names, for the log, and not always the stored ones: DateObs is
// stored as "Date-Obs".
const char* BoxName(SettingBox box) {
  switch (box) {
    case SettingBox::FormatPIC: return "FormatPIC";
    case SettingBox::FormatFITS: return "FormatFITS";
    case SettingBox::FormatFITS8: return "FormatFITS8";
    case SettingBox::FormatFITS16: return "FormatFITS16";
    case SettingBox::Suffixe2: return "Suffixe2";
    case SettingBox::DateObs: return "DateObs";
    case SettingBox::NomFixe: return "NomFixe";
    case SettingBox::HeurePrecise: return "HeurePrecise";
    case SettingBox::FormatSER: return "FormatSER";
    case SettingBox::SommeControle: return "SommeControle";
    case SettingBox::FormatFITSSequence: return "FormatFITSSequence";
    case SettingBox::Rapport: return "Rapport";
  }
  // Reached only by a value with no case above; a box added to the enum needs its case here, or
  // the log shows "?".
  return "?";
}

// Logs every state change and click rule the store asks for.
class RecordingSettings : public testing::TextControls {
 public:
  // The call is logged even when the box already has that state, so a repeated "Set FormatFITS8=0"
  // in an expected log is a real second call.
  void SetChecked(SettingBox box, bool checked) override {
    Log.push_back(std::string("Set ") + BoxName(box) + (checked ? "=1" : "=0"));
    testing::TextControls::SetChecked(box, checked);
  }
  // The rule is logged and goes no further, so no box changes in these tests because of a rule's
  // own effects.
  void RunClickRule(SettingBox box) override { Log.push_back(std::string("Rule ") + BoxName(box)); }

  // In call order. It grows over successive loads into the same object unless the test clears it.
  std::vector<std::string> Log;
};

// Every field as text, so two settings compare with a readable difference.
std::vector<std::string> Snapshot(const testing::TextControls& s) {
  // A field left out here would escape the round-trip and default checks, which compare these
  // lists only. Booleans print as 0 or 1.
  return {"FilmDir=" + s.FilmDir,        "Comment=" + s.Comment,
          "Object=" + s.Object,          "Telescop=" + s.Telescop,
          "Instrume=" + s.Instrume,      "Observer=" + s.Observer,
          "Prefixe1=" + s.Prefixe1,      "Prefixe2=" + s.Prefixe2,
          "Longueur2=" + s.Longueur2,    "PicDir=" + s.PicDir,
          "FormatPIC=" + std::to_string(s.FormatPIC),
          "FormatFITS=" + std::to_string(s.FormatFITS),
          "FormatFITS8=" + std::to_string(s.FormatFITS8),
          "FormatFITS16=" + std::to_string(s.FormatFITS16),
          "Suffixe2=" + std::to_string(s.Suffixe2),
          "DateObs=" + std::to_string(s.DateObs),
          "NomFixe=" + std::to_string(s.NomFixe),
          "Couleur=" + std::to_string(s.Couleur),
          "HeurePrecise=" + std::to_string(s.HeurePrecise),
          "Pose=" + s.Pose,              "Intervalle=" + s.Intervalle,
          "FormatSER=" + std::to_string(s.FormatSER),
          "SommeControle=" + std::to_string(s.SommeControle),
          "ImageDe=" + s.ImageDe,        "ImageA=" + s.ImageA,
          "ImagePas=" + s.ImagePas,
          "FormatFITSSequence=" + std::to_string(s.FormatFITSSequence),
          "Rapport=" + std::to_string(s.Rapport),
          "ModeleNom=" + s.ModeleNom};
}

// Writes a text as the bytes of a hex(2) value, closing zero included: "$H" becomes "24,48,00".
std::string HexList(std::string_view text) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  // The unsigned type matters: a byte above 0x7F held in a signed char would shift to a negative
  // index into kDigits.
  for (unsigned char c : std::string(text) + '\0') {
    if (!out.empty()) out += ',';
    out += kDigits[c >> 4];
    out += kDigits[c & 0xF];
  }
  return out;
}

// GoogleTest builds a new fixture for each test, so no test sees the store that another one wrote.
class SettingsStoreTest : public ::testing::Test {
 protected:
  testing::ScopedConfigHome home_;
};

TEST_F(SettingsStoreTest, DefaultsAreTheWindowsDesignTimeValues) {
  testing::TextControls s;
  // The camera software's install folder on Windows, a folder at home elsewhere.
  EXPECT_EQ(s.FilmDir, testing::kOnWindows ? std::string("C:\\Program Files\\Connectix\\QuickCam\\film")
                                           : std::string(std::getenv("HOME")) + "/QuickCam/film");
  // FilmDir depends on the platform and was checked just above, so its own value is put into the
  // expected list.
  EXPECT_EQ(Snapshot(s), (std::vector<std::string>{
                             "FilmDir=" + s.FilmDir, "Comment=", "Object=", "Telescop=", "Instrume=QuickCam",
                             "Observer=", "Prefixe1=img", "Prefixe2=i", "Longueur2=2", "PicDir=", "FormatPIC=1",
                             "FormatFITS=0", "FormatFITS8=1", "FormatFITS16=0", "Suffixe2=0", "DateObs=0",
                             "NomFixe=0", "Couleur=1", "HeurePrecise=0", "Pose=", "Intervalle=",
                             "FormatSER=0", "SommeControle=0", "ImageDe=", "ImageA=", "ImagePas=",
                             "FormatFITSSequence=0", "Rapport=0", "ModeleNom="}));
}

// The defaults must already be in the controls before the load: with no store, LoadSettings
// returns an empty folder and touches no box.
TEST_F(SettingsStoreTest, FirstStartWithoutAStoreChangesNothing) {
  RecordingSettings s;
  EXPECT_EQ(LoadSettings(s), "");
  EXPECT_THAT(s.Log, IsEmpty());
  EXPECT_EQ(Snapshot(s), Snapshot(testing::TextControls()));
  EXPECT_FALSE(std::filesystem::exists(home_.Dir() / "Selvarin"));  // loading never creates the key
}

TEST_F(SettingsStoreTest, EveryValueSurvivesASaveAndALoad) {
  testing::TextControls changed;
  // Outer spaces, quotes and a backslash next to a quote: the store's quoting must give all of
  // them back unchanged.
  changed.FilmDir = "  C:\\Program Files\\\"film\"\\  ";
  changed.Comment = std::string(70, 'c');
  changed.Object = "  Nébuleuse d'Orion — été ";
  changed.Telescop = "\t T ";
  changed.Instrume = "";
  changed.Observer = "\\\\serveur\\\"";
  changed.Prefixe1 = "img ";
  changed.Prefixe2 = " out";
  // Not a number, yet it must come back as typed: the store keeps this field as text and does not
  // judge it.
  changed.Longueur2 = "abc";
  changed.PicDir = "/tmp/sortie dir/";
  changed.FormatPIC = false;
  changed.FormatFITS = true;
  changed.FormatFITS8 = false;
  changed.FormatFITS16 = true;
  changed.Suffixe2 = true;
  changed.DateObs = true;
  changed.NomFixe = true;
  // No colour chosen. It is negative, so it also tests the sign through an unsigned dword.
  changed.Couleur = -1;
  changed.HeurePrecise = true;
  changed.Pose = "0,04";
  changed.Intervalle = "1/30";
  changed.FormatSER = true;
  changed.SommeControle = true;
  changed.ImageDe = "3";
  changed.ImageA = "40";
  changed.ImagePas = "2";
  changed.FormatFITSSequence = true;
  changed.Rapport = true;
  changed.ModeleNom = "{date}-{hhmm}{ss}_{layer}";

  testing::TextControls onlyEight;  // the defaults, with the other depth and colour choices
  onlyEight.Couleur = 2;
  onlyEight.PicDir = "/x";

  // Both saves go to the same store. The second must write the defaults over the first one's
  // values: if FormatFITS=0 were skipped as a default, the 1 saved before would come back.
  for (const testing::TextControls* saved : {&changed, &onlyEight}) {
    SaveSettings(*saved);
    testing::TextControls loaded;
    // The folder arrives as the return value and is put in PicDir by hand so that the snapshots
    // can match.
    loaded.PicDir = LoadSettings(loaded);
    EXPECT_EQ(Snapshot(loaded), Snapshot(*saved));
  }

  RegParseResult file = ParseRegFile(home_.StoreText());
  ASSERT_TRUE(file.Ok());
  std::vector<std::string> names;
  for (const RegValue& value : file.File.Values) names.push_back(value.Name);
  // PICdir comes first, which is why a save that fails at once names it in the tests below.
  const std::vector<std::string> saveOrder{"PICdir",   "FilmDir",  "Comment",  "FormatPIC", "FormatFITS", "FormatFITS8",
                                           "FormatFITS16", "Couleur", "Object", "Telescop", "Instrume", "Observer",
                                           "Prefixe1", "Prefixe2", "Suffixe2", "Longueur2", "Date-Obs", "NomFixe",
                                           "HeurePrecise", "Pose", "Intervalle", "FormatSER",
                                           "SommeControle", "ImageDe", "ImageA", "ImagePas",
                                           "FormatFITSSequence", "Rapport", "ModeleNom"};
  if (testing::kOnWindows) {
    // The Windows registry lists a key's values in an order of its own.
    EXPECT_THAT(names, ::testing::UnorderedElementsAreArray(saveOrder));
  } else {
    EXPECT_THAT(names, ::testing::ElementsAreArray(saveOrder));
  }
}

// A store written before the time and SER values existed loads as it did: those keep their defaults.
TEST_F(SettingsStoreTest, AStoreWithoutTheLaterValuesLoadsUnchanged) {
  home_.WriteStore(
      "\"PICdir\"=\"/out\"\n\"FilmDir\"=\"/film\"\n\"Comment\"=\"\"\n\"FormatPIC\"=dword:00000000\n"
      "\"FormatFITS\"=dword:00000001\n\"FormatFITS8\"=dword:00000000\n\"FormatFITS16\"=dword:00000001\n"
      "\"Couleur\"=dword:00000002\n\"Object\"=\"M42\"\n\"Telescop\"=\"\"\n\"Instrume\"=\"QuickCam\"\n"
      "\"Observer\"=\"\"\n\"Prefixe1\"=\"img\"\n\"Prefixe2\"=\"i\"\n\"Suffixe2\"=dword:00000000\n"
      "\"Longueur2\"=\"2\"\n\"Date-Obs\"=dword:00000001\n\"NomFixe\"=dword:00000000\n");
  RecordingSettings s;
  EXPECT_EQ(LoadSettings(s), "/out");
  // Only differences from the defaults appear. FormatPIC goes from 1 to 0 and runs its rule, but
  // FormatFITS8 going to 0 runs none. FormatFITS16 going to 1 clears FormatFITS8 again, then runs
  // its own rule. Suffixe2 and NomFixe are stored as 0, their default, so they leave no trace.
  EXPECT_THAT(s.Log, ElementsAre("Set FormatPIC=0", "Rule FormatPIC", "Set FormatFITS=1", "Rule FormatFITS",
                                 "Set FormatFITS8=0", "Set FormatFITS16=1", "Set FormatFITS8=0",
                                 "Rule FormatFITS16", "Set DateObs=1", "Rule DateObs"));
  const testing::TextControls defaults;
  EXPECT_EQ(s.HeurePrecise, defaults.HeurePrecise);
  EXPECT_EQ(s.Pose, defaults.Pose);
  EXPECT_EQ(s.Intervalle, defaults.Intervalle);
  EXPECT_EQ(s.FormatSER, defaults.FormatSER);
  EXPECT_EQ(s.SommeControle, defaults.SommeControle);
  // Without the name template, the report and the FITS sequence: the usual names, neither written.
  EXPECT_EQ(s.ModeleNom, "");
  EXPECT_FALSE(s.Rapport);
  EXPECT_FALSE(s.FormatFITSSequence);
  EXPECT_EQ(s.Object, "M42");
}

TEST_F(SettingsStoreTest, LaterValuesLoadAfterTheOthersAndRunTheirRules) {
  home_.WriteStore("\"FormatSER\"=dword:00000001\n\"Intervalle\"=\"0.2\"\n\"HeurePrecise\"=dword:00000001\n"
                   "\"Pose\"=\"0,5\"\n\"NomFixe\"=dword:00000001\n");
  RecordingSettings s;
  LoadSettings(s);
  // The file lists FormatSER first and NomFixe last, and the log shows the reverse: the order
  // comes from the loader, not from the file. Pose and Intervalle are texts and log nothing.
  EXPECT_THAT(s.Log, ElementsAre("Set NomFixe=1", "Rule NomFixe", "Set HeurePrecise=1", "Rule HeurePrecise",
                                 "Set FormatSER=1", "Rule FormatSER"));
  EXPECT_EQ(s.Pose, "0,5");
  EXPECT_EQ(s.Intervalle, "0.2");
}

TEST_F(SettingsStoreTest, SaveWritesEachValueInItsType) {
  // The values are read back through Registry rather than LoadSettings, so a wrong type on saving
  // cannot be hidden by a matching mistake on loading.
  testing::TextControls s;
  s.Couleur = -1;
  s.Longueur2 = "3";
  SaveSettings(s);
  Registry registry;
  ASSERT_TRUE(registry.OpenKey(kSettingsKey, false));
  EXPECT_EQ(registry.ReadString("Longueur2"), "3");  // a text, not a number
  EXPECT_EQ(registry.ReadInteger("Couleur"), -1);
  EXPECT_EQ(registry.ReadInteger("FormatPIC"), 1);
  EXPECT_EQ(registry.ReadInteger("NomFixe"), 0);
  EXPECT_EQ(registry.ReadInteger("HeurePrecise"), 0);
  EXPECT_EQ(registry.ReadString("Pose"), "");
  // The same -1 as 32 bits in two's complement, which is how the file must hold it.
  EXPECT_THAT(home_.StoreText(), ::testing::HasSubstr("\"Couleur\"=dword:ffffffff\n"));
}

TEST_F(SettingsStoreTest, ColourIndexIsKeptWithinTheThreeItems) {
  // Stored values are clamped to -1 through 2: 5 and 7 become 2, while -9 and the smallest 32-bit
  // integer become -1.
  const std::pair<std::int32_t, int> cases[] = {{-1, -1}, {0, 0}, {2, 2}, {5, 2}, {7, 2}, {-9, -1}, {INT32_MIN, -1}};
  for (auto [stored, shown] : cases) {
    {
      // The inner block ends this Registry object before LoadSettings reads the store.
      Registry registry;
      ASSERT_TRUE(registry.OpenKey(kSettingsKey, true));
      registry.WriteInteger("Couleur", stored);
    }
    RecordingSettings s;
    LoadSettings(s);
    EXPECT_EQ(s.Couleur, shown) << "stored " << stored;
    // A new colour is set without SetChecked or a click rule, even when it differs from the
    // default 1.
    EXPECT_THAT(s.Log, IsEmpty());
  }
}

// Stored is what the file holds, Initial is the state of the controls before the load, and Final
// is their state after it.
struct DepthCase {
  bool Stored8, Stored16;
  bool Initial8, Initial16;
  bool Final8, Final16;
  std::vector<std::string> Log;
};

// FormatFITS8 is handled before FormatFITS16, and turning one on turns the other off. With both
// stored as 1, FormatFITS16 comes last and wins. Turning one off does not turn the other on, so
// two stored zeros leave both off.
TEST_F(SettingsStoreTest, DepthButtonsStayComplementaryInLoadOrder) {
  const DepthCase cases[] = {
      {true, false, true, false, true, false, {}},
      {false, true, true, false, false, true,
       {"Set FormatFITS8=0", "Set FormatFITS16=1", "Set FormatFITS8=0", "Rule FormatFITS16"}},
      {true, true, true, false, false, true, {"Set FormatFITS16=1", "Set FormatFITS8=0", "Rule FormatFITS16"}},
      {false, false, true, false, false, false, {"Set FormatFITS8=0"}},
      {true, false, false, true, true, false, {"Set FormatFITS8=1", "Set FormatFITS16=0", "Rule FormatFITS8"}},
      {false, false, false, true, false, false, {"Set FormatFITS16=0"}},
  };
  for (const DepthCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << "stored " << c.Stored8 << c.Stored16 << " on " << c.Initial8 << c.Initial16);
    // The file lists 16 first: the order of loading is the store's, not the file's.
    home_.WriteStore(std::string("\"FormatFITS16\"=dword:0000000") + (c.Stored16 ? "1" : "0") +
                     "\n\"FormatFITS8\"=dword:0000000" + (c.Stored8 ? "1" : "0") + "\n");
    RecordingSettings s;
    // Assigned directly rather than through SetChecked, so the log holds only the calls made by
    // the load.
    s.FormatFITS8 = c.Initial8;
    s.FormatFITS16 = c.Initial16;
    LoadSettings(s);
    EXPECT_EQ(s.FormatFITS8, c.Final8);
    EXPECT_EQ(s.FormatFITS16, c.Final16);
    EXPECT_THAT(s.Log, ElementsAreArray(c.Log));
  }
}

TEST_F(SettingsStoreTest, CheckBoxRulesRunOnlyOnChangeAndInLoadOrder) {
  home_.WriteStore(
      "\"NomFixe\"=dword:00000001\n\"Date-Obs\"=dword:00000000\n\"Suffixe2\"=dword:00000007\n"
      "\"FormatFITS\"=dword:00000001\n\"FormatPIC\"=dword:00000001\n\"Couleur\"=dword:00000000\n"
      "\"Comment\"=\"c\"\n");
  RecordingSettings s;
  LoadSettings(s);
  // Suffixe2 is stored as 7 and still loads as checked: a nonzero number counts as 1. FormatPIC=1
  // and Date-Obs=0 match the defaults and run nothing.
  EXPECT_THAT(s.Log, ElementsAre("Set FormatFITS=1", "Rule FormatFITS", "Set Suffixe2=1", "Rule Suffixe2",
                                 "Set NomFixe=1", "Rule NomFixe"));

  s.Log.clear();
  LoadSettings(s);  // the same values again change nothing
  EXPECT_THAT(s.Log, IsEmpty());
}

// Lines go first in the store; the test adds a readable PICdir and FormatSER after them.
struct WrongTypeCase {
  const char* Lines;
  const char* Message;
  std::optional<SettingText> Before;  // stored as "B", before the value that cannot be read
  std::optional<SettingText> After;   // stored as "A", after it
};

// Each value is judged alone: one that cannot be read keeps its control's value, every other value
// loads (the output folder too), and the error names the one that could not be read.
TEST_F(SettingsStoreTest, AValueOfTheWrongTypeIsLeftAloneAndTheOthersLoad) {
  // The wording depends on the fault: a text where a number is expected is an invalid type, while
  // five binary bytes, one more than a dword holds, are a failure to get the data.
  const WrongTypeCase cases[] = {
      {"\"FilmDir\"=dword:00000001\n\"Comment\"=\"A\"\n", "Invalid data type for 'FilmDir'", std::nullopt,
       SettingText::Comment},
      {"\"Comment\"=\"B\"\n\"FormatPIC\"=\"1\"\n\"Object\"=\"A\"\n", "Invalid data type for 'FormatPIC'",
       SettingText::Comment, SettingText::Object},
      {"\"Observer\"=\"B\"\n\"Couleur\"=hex:01,02,03,04,05\n\"Prefixe1\"=\"A\"\n", "Failed to get data for 'Couleur'",
       SettingText::Observer, SettingText::Prefixe1},
      {"\"Longueur2\"=\"B\"\n\"NomFixe\"=hex(2):31,00\n", "Invalid data type for 'NomFixe'", SettingText::Longueur2,
       std::nullopt},
      {"\"HeurePrecise\"=\"oui\"\n\"Pose\"=\"A\"\n", "Invalid data type for 'HeurePrecise'", std::nullopt,
       SettingText::Pose},
  };
  for (const WrongTypeCase& c : cases) {
    SCOPED_TRACE(c.Message);
    home_.WriteStore(std::string(c.Lines) + "\"PICdir\"=\"/out\"\n\"FormatSER\"=dword:00000001\n");
    RecordingSettings s;
    try {
      LoadSettings(s);
      // Reached only when LoadSettings returns normally; without it, a load that raised nothing
      // would pass unnoticed.
      ADD_FAILURE() << "no error";
    } catch (const UnreadSettings& e) {
      EXPECT_EQ(e.what(), std::string(c.Message));
      EXPECT_EQ(e.Messages, std::vector<std::string>{c.Message});
      // A load that throws cannot return the folder, so the exception carries it and the caller
      // can still use it.
      EXPECT_EQ(e.OutputFolder, "/out");
    }
    if (c.Before) {
      EXPECT_EQ(s.Text(*c.Before), "B");
    }
    if (c.After) {
      EXPECT_EQ(s.Text(*c.After), "A");
    }
    EXPECT_TRUE(s.FormatSER);  // the last value of all
    // These three still hold their defaults, including in the cases where their own stored value
    // was the unreadable one.
    EXPECT_FALSE(s.NomFixe);
    EXPECT_FALSE(s.HeurePrecise);
    EXPECT_EQ(s.Couleur, 1);
  }
}

TEST_F(SettingsStoreTest, EveryValueThatCannotBeReadIsNamed) {
  home_.WriteStore("\"FilmDir\"=dword:00000001\n\"HeurePrecise\"=\"oui\"\n\"Object\"=\"M42\"\n");
  RecordingSettings s;
  try {
    LoadSettings(s);
    ADD_FAILURE() << "no error";
  } catch (const UnreadSettings& e) {
    // One unreadable value does not end the load, so a single exception collects both messages, in
    // load order.
    EXPECT_EQ(e.Messages, (std::vector<std::string>{"Invalid data type for 'FilmDir'",
                                                    "Invalid data type for 'HeurePrecise'"}));
    // No PICdir is stored here, so the folder is empty, as it is for a load without a store.
    EXPECT_EQ(e.OutputFolder, "");
  }
  EXPECT_EQ(s.Object, "M42");
}

// Type hex(2) marks a text whose variables Windows programs may expand; the load must hand back
// the names themselves, not their values.
TEST_F(SettingsStoreTest, ExpandStringsAreReadUnchanged) {
  home_.WriteStore("\"FilmDir\"=hex(2):" + HexList("%USERPROFILE%\\film") + "\n\"PICdir\"=hex(2):" +
                   HexList("$HOME/out") + "\n");
  testing::TextControls s;
  EXPECT_EQ(LoadSettings(s), "$HOME/out");
  EXPECT_EQ(s.FilmDir, "%USERPROFILE%\\film");
}

TEST_F(SettingsStoreTest, UnreadableFileIsReportedThenReplacedKeepingTheBadCopy) {
  VANTELOR_POSIX_ONLY("the settings are a .reg file only away from Windows");
  // The fourth line has a name but no value. The Comment above it is well formed, yet it must not
  // be loaded: a file that does not parse gives no values at all.
  const std::string broken = "REGEDIT4\n[HKEY_CURRENT_USER\\Software\\Selvarin\\Lumo]\n\"Comment\"=\"x\"\n\"FilmDir\"\n";
  home_.WriteRaw(home_.StoreFile(), broken);
  RecordingSettings s;
  EXPECT_THAT([&] { LoadSettings(s); },
              ThrowsMessage<RegistryError>(
                  StartsWith("Cannot read settings file " + home_.StoreFile().string() + ", line 4: ")));
  EXPECT_EQ(Snapshot(s), Snapshot(testing::TextControls()));

  s.PicDir = "/out";
  // Saving over the broken file first keeps it under the added ".bad" ending, then writes a store
  // that loads normally.
  SaveSettings(s);
  EXPECT_EQ(testing::ScopedConfigHome::ReadFile(home_.StoreFile().string() + ".bad"), broken);
  testing::TextControls loaded;
  EXPECT_EQ(LoadSettings(loaded), "/out");
}

TEST_F(SettingsStoreTest, FolderThatCannotBeCreatedFailsOnTheFirstValue) {
  VANTELOR_POSIX_ONLY("the settings are a .reg file only away from Windows");
  const std::filesystem::path notAFolder = home_.Dir() / "config";
  home_.WriteRaw(notAFolder, "plain file");
  testing::SetEnvVar("XDG_CONFIG_HOME", notAFolder.string());  // the fixture restores it
  // The variable names a plain file, so no folder can be made below it. The error appears when the
  // first value is written and names that value, not the folder.
  EXPECT_THAT([] { SaveSettings(testing::TextControls()); },
              ThrowsMessage<RegistryError>(StrEq("Failed to set data for 'PICdir'")));
  EXPECT_EQ(testing::ScopedConfigHome::ReadFile(notAFolder), "plain file");
}

// A file-size limit makes the save fail even for root, which folder permissions would not stop.
TEST_F(SettingsStoreTest, FailedSaveLeavesTheOldStoreIntact) {
  VANTELOR_POSIX_ONLY("a file-size limit stands in for a full disk");
  home_.WriteStore("\"PICdir\"=\"old\"\n");
  // Read before the limit applies, to compare byte for byte with what the failed save leaves.
  const std::string before = testing::ScopedConfigHome::ReadFile(home_.StoreFile());

  // 40 bytes: less than the header and the first value.
  const std::string message = testing::ErrorUnderFileSizeLimit(40, [] {
    try {
      SaveSettings(testing::TextControls());
    } catch (const RegistryError& e) {
      // Only the message text comes back from the helper, so the exception's type is written into
      // it and checked along with the words.
      throw std::runtime_error(std::string("RegistryError: ") + e.what());
    }
  });

  EXPECT_EQ(message, "RegistryError: Failed to set data for 'PICdir'");
  EXPECT_EQ(testing::ScopedConfigHome::ReadFile(home_.StoreFile()), before);
  std::vector<std::string> entries;
  for (const auto& entry : std::filesystem::directory_iterator(home_.StoreFile().parent_path())) {
    entries.push_back(entry.path().filename().string());
  }
  EXPECT_THAT(entries, ElementsAre("Lumo.reg"));  // no temporary left behind
}

}  // namespace
}  // namespace vantelor
