// The batch command over a broken or unwritable settings store: it says what is wrong, loses none of
// the user's files, and the next save that can succeed puts the store right.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "platform/reg_file.h"
#include "tests/support/bmp_writer.h"
#include "tests/support/child_process.h"
#include "tests/support/config_home.h"
#include "tests/support/live_hold.h"
#include "tests/support/posix_only.h"
#include "tests/support/output_files.h"
#include "tests/support/temp_dir.h"

namespace vantelor {
namespace {

namespace fs = std::filesystem;
using testing::ScopedConfigHome;

class SettingsFaultTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::WriteFileBytes(film_ / "img1.bmp", testing::EncodeBmp24(4, 2, [](int, int) { return Colour{1, 2, 3}; }));
  }
  testing::ChildResult Convert(std::vector<std::string> extra, const testing::ChildOptions& options = {}) {
    std::vector<std::string> argv = {VANTELOR_CONVERT, film_.Str(), "-o", out_.Str(), "-q", "--overwrite", "all"};
    argv.insert(argv.end(), extra.begin(), extra.end());
    return testing::RunChild(argv, options);
  }
  std::string StoredObject() const {
    const RegParseResult parsed = ParseRegFile(ScopedConfigHome::ReadFile(config_.StoreFile()));
    if (!parsed.Ok()) return "unreadable: " + parsed.Error->Message;
    for (const RegValue& v : parsed.File.Values) {
      if (v.Name == "Object") return std::string(v.Data.begin(), v.Data.end() - 1);
    }
    return "missing";
  }

  ScopedConfigHome config_;
  testing::TempDir film_;
  testing::TempDir out_;
};

TEST_F(SettingsFaultTest, CorruptStoreWarnsKeepsTheBadCopyAndTheNextSaveRepairsIt) {
  VANTELOR_POSIX_ONLY("the settings are a .reg file only away from Windows");
  const std::string broken = "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Selvarin\\Lumo]\n\"Object\"=\"M4\n";
  config_.WriteRaw(config_.StoreFile(), broken);

  testing::ChildResult r = Convert({});
  EXPECT_EQ(r.ExitCode, 0);
  EXPECT_EQ(r.Err, "vantelor-convert: attention : Cannot read settings file " + config_.StoreFile().string() +
                       ", line 4: a quoted text has no closing quote\n");
  EXPECT_TRUE(fs::exists(out_ / "i1.pic"));
  EXPECT_EQ(ScopedConfigHome::ReadFile(config_.StoreFile()), broken);  // a run alone changes nothing

  r = Convert({"--save-settings", "--object", "M42"});
  EXPECT_EQ(r.ExitCode, 0) << r.Err;
  EXPECT_EQ(ScopedConfigHome::ReadFile(config_.StoreFile().string() + ".bad"), broken);
  EXPECT_EQ(StoredObject(), "M42");
  r = Convert({});
  EXPECT_EQ(r.Err, "");
}

TEST_F(SettingsFaultTest, UnwritableStoreFailsTheSaveAndLosesNothing) {
  VANTELOR_POSIX_ONLY("the settings are a .reg file only away from Windows");
  ASSERT_EQ(Convert({"--save-settings", "--object", "M1"}).ExitCode, 0);
  const std::string good = ScopedConfigHome::ReadFile(config_.StoreFile());
  const fs::path selvarin = config_.StoreFile().parent_path();
  const fs::path aside = config_.Dir() / "Selvarin.aside";
  const fs::path configFile = config_.Dir() / "config-file";
  config_.WriteRaw(configFile, "not a folder");

  struct Case {
    const char* Name;
    std::function<void()> Break;
    std::function<void()> Mend;
    testing::ChildOptions Options;
  };
  const Case cases[] = {
      {"configuration home is a regular file", [] {}, [] {},
       testing::ChildOptions().WithEnv("XDG_CONFIG_HOME", configFile.string())},
      {"Selvarin folder replaced by a file",
       [&] {
         fs::rename(selvarin, aside);
         config_.WriteRaw(selvarin, "a file");
       },
       [&] {
         fs::remove(selvarin);
         fs::rename(aside, selvarin);
       },
       {}},
      // The limit holds the error message but not the store, which already has all its values.
      {"disk full while the store is written", [] {}, [] {}, testing::ChildOptions().WithFileSizeLimit(200)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    fs::remove_all(out_.Path());
    fs::create_directory(out_.Path());
    c.Break();
    const testing::ChildResult r = Convert({"--save-settings", "--object", "M2"}, c.Options);
    EXPECT_EQ(r.ExitCode, 1);
    EXPECT_EQ(r.Err, "vantelor-convert: Failed to set data for 'PICdir'\n");
    EXPECT_TRUE(testing::NamesIn(out_.Path()).empty());  // a failed save starts no run
    EXPECT_EQ(ScopedConfigHome::ReadFile(configFile), "not a folder");
    c.Mend();
    EXPECT_EQ(ScopedConfigHome::ReadFile(config_.StoreFile()), good);
    EXPECT_EQ(testing::NamesIn(selvarin), std::vector<std::string>{"Lumo.reg"});  // no temporary left
  }
  ASSERT_EQ(Convert({"--save-settings", "--object", "M3"}).ExitCode, 0);
  EXPECT_EQ(StoredObject(), "M3");
}

// Any start, even --version, reads the store: one that is no file, or far too large, must neither hang
// the start (a FIFO) nor end it for lack of memory (/dev/zero), and its message must be seen.
TEST_F(SettingsFaultTest, AStoreThatIsNoFileOrTooLargeWarnsAndTheRunGoesOn) {
  VANTELOR_POSIX_ONLY("the settings are a .reg file only away from Windows");
  const std::string store = config_.StoreFile().string();
  struct Case {
    const char* Name;
    std::function<void()> Make;
    const char* Why;
  };
  const Case cases[] = {
      {"FIFO", [&] { ASSERT_TRUE(testing::MakeFifo(store)); }, "not a regular file"},
      {"link to /dev/zero", [&] { fs::create_symlink("/dev/zero", store); }, "not a regular file"},
      {"4 MiB of values",
       [&] {
         std::string values;
         for (int i = 0; values.size() < (4u << 20); ++i) values += "\"v" + std::to_string(i) + "\"=dword:00000001\n";
         config_.WriteStore(values);
       },
       "larger than 1 MiB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    fs::remove_all(config_.StoreFile().parent_path());
    fs::create_directories(config_.StoreFile().parent_path());
    c.Make();
    const std::string warning = "vantelor-convert: attention : Cannot read settings file " + store + ": " + c.Why + "\n";
    testing::ChildResult r = testing::RunChild({VANTELOR_CONVERT, "--version"});
    EXPECT_EQ(r.ExitCode, 0);
    EXPECT_EQ(r.Err, warning);
    r = Convert({});
    EXPECT_EQ(r.ExitCode, 0);
    EXPECT_EQ(r.Err, warning);
    EXPECT_TRUE(fs::exists(out_ / "i1.pic"));
    // The next save keeps what was there aside and writes a good store.
    r = Convert({"--save-settings", "--object", "M5"});
    EXPECT_EQ(r.ExitCode, 0) << r.Err;
    EXPECT_TRUE(fs::exists(fs::symlink_status(store + ".bad")));
    EXPECT_EQ(StoredObject(), "M5");
  }
}

// The window may store "no mode" (-1); the command then takes its own default and says so, unless the
// mode is given.
TEST_F(SettingsFaultTest, AStoredNoModeGivesTheCommandsDefaultModeWithAWarning) {
  config_.WriteStore("\"Couleur\"=dword:ffffffff\n");
  testing::ChildResult r = Convert({"--no-fits"});
  EXPECT_EQ(r.ExitCode, 0) << r.Err;
  EXPECT_EQ(r.Err, "vantelor-convert: attention : aucun mode de couleur n'est enregistré ; mode mean utilisé\n");
  EXPECT_EQ(testing::NamesIn(out_.Path()), std::vector<std::string>{"i1.pic"});
  r = Convert({"--mode", "rgb", "--no-fits"});
  EXPECT_EQ(r.ExitCode, 0) << r.Err;
  EXPECT_EQ(r.Err, "");
  EXPECT_TRUE(fs::exists(out_ / "i_g1.pic"));
}

}  // namespace
}  // namespace vantelor
