// The batch command's options for the stored settings: each is read, stored by --save-settings, and
// taken from the store as the default.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/bmp_writer.h"
#include "tests/support/config_home.h"
#include "tests/support/run_command.h"
#include "tests/support/temp_dir.h"

namespace vantelor {
namespace {

using ::testing::HasSubstr;
using testing::CommandResult;
using testing::ShellQuote;

class CommandLineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::WriteFileBytes(film_ / "img1.bmp", testing::EncodeBmp24(2, 2, [](int, int) { return Colour{1, 2, 3}; }));
  }
  CommandResult Convert(const std::string& args) {
    return testing::RunCommand(ShellQuote(VANTELOR_CONVERT) + " " + ShellQuote(film_.Str()) + " -o " +
                               ShellQuote(out_.Str()) + " " + args);
  }
  std::string Store() const { return config_.StoreText(); }

  testing::ScopedConfigHome config_;
  testing::TempDir film_;
  testing::TempDir out_;
};

struct StoredFlagCase {
  const char* Args;
  std::vector<const char*> Lines;  // lines of the store file after --save-settings
};

TEST_F(CommandLineTest, TimeAndSerOptionsAreStored) {
  const StoredFlagCase cases[] = {
      {"", {"\"HeurePrecise\"=dword:00000000", "\"Pose\"=\"\"", "\"Intervalle\"=\"\"", "\"FormatSER\"=dword:00000000"}},
      {"--precise-time --exposure 0.04", {"\"HeurePrecise\"=dword:00000001", "\"Pose\"=\"0.04\""}},
      {"--interval 0,2", {"\"Intervalle\"=\"0,2\""}},
      {"--fps 30", {"\"Intervalle\"=\"1/30\""}},
      {"--fps 29,97", {"\"Intervalle\"=\"100/2997\""}},
      {"--fps 012.5", {"\"Intervalle\"=\"10/125\""}},
      {"--interval 1/25", {"\"Intervalle\"=\"1/25\""}},
      {"--ser", {"\"FormatSER\"=dword:00000001"}},
  };
  for (const StoredFlagCase& c : cases) {
    SCOPED_TRACE(c.Args);
    config_.ClearStore();
    const CommandResult r = Convert(std::string("--dry-run -q --save-settings ") + c.Args);
    ASSERT_EQ(r.ExitCode, 0) << r.Err;
    for (const char* line : c.Lines) EXPECT_THAT(Store(), HasSubstr(std::string(line) + "\n"));
  }
}

TEST_F(CommandLineTest, StoredTimeOptionsAreTheDefaultsAndFlagsTurnThemOff) {
  config_.WriteStore("\"HeurePrecise\"=dword:00000001\n\"FormatSER\"=dword:00000001\n\"Intervalle\"=\"0.5\"\n");
  ASSERT_EQ(Convert("--dry-run -q --save-settings").ExitCode, 0);
  EXPECT_THAT(Store(), HasSubstr("\"HeurePrecise\"=dword:00000001\n"));
  EXPECT_THAT(Store(), HasSubstr("\"Intervalle\"=\"0.5\"\n"));
  ASSERT_EQ(Convert("--dry-run -q --save-settings --no-precise-time --no-ser --interval ''").ExitCode, 0);
  EXPECT_THAT(Store(), HasSubstr("\"HeurePrecise\"=dword:00000000\n"));
  EXPECT_THAT(Store(), HasSubstr("\"FormatSER\"=dword:00000000\n"));
  EXPECT_THAT(Store(), HasSubstr("\"Intervalle\"=\"\"\n"));
}

TEST_F(CommandLineTest, TimesThatAreNotPositiveNumbersAreUsageErrors) {
  for (const char* args : {"--exposure abc", "--exposure 0", "--exposure -1", "--interval 1/0", "--interval 2/3",
                           "--fps 0", "--fps 1/30", "--fps 25 --interval 0.04", "--exposure 1.2.3"}) {
    SCOPED_TRACE(args);
    const CommandResult r = Convert(std::string("--dry-run -q ") + args);
    EXPECT_EQ(r.ExitCode, 2);
    EXPECT_THAT(r.Err, HasSubstr("vantelor-convert: "));
  }
  EXPECT_FALSE(config_.StoreExists());
}

TEST_F(CommandLineTest, FrameRangesAreStoredAndBadOnesAreUsageErrors) {
  const StoredFlagCase cases[] = {
      {"", {"\"ImageDe\"=\"\"", "\"ImageA\"=\"\"", "\"ImagePas\"=\"\""}},
      {"--frames 3-40", {"\"ImageDe\"=\"3\"", "\"ImageA\"=\"40\""}},
      {"--frames 7-", {"\"ImageDe\"=\"7\"", "\"ImageA\"=\"\""}},
      {"--frames -12 --every 3", {"\"ImageDe\"=\"\"", "\"ImageA\"=\"12\"", "\"ImagePas\"=\"3\""}},
      {"--frames 5", {"\"ImageDe\"=\"5\"", "\"ImageA\"=\"5\""}},
  };
  for (const StoredFlagCase& c : cases) {
    SCOPED_TRACE(c.Args);
    config_.ClearStore();
    const CommandResult r = Convert(std::string("--dry-run -q --save-settings ") + c.Args);
    ASSERT_EQ(r.ExitCode, 0) << r.Err;
    for (const char* line : c.Lines) EXPECT_THAT(Store(), HasSubstr(std::string(line) + "\n"));
  }
  config_.ClearStore();
  for (const char* args : {"--frames 0-3", "--frames 5-2", "--frames -", "--frames a-b", "--frames 1-2-3",
                           "--frames ''", "--every 0", "--every x", "--frames 1.5-3"}) {
    SCOPED_TRACE(args);
    const CommandResult r = Convert(std::string("--dry-run -q --save-settings ") + args);
    EXPECT_EQ(r.ExitCode, 2);
    EXPECT_THAT(r.Err, HasSubstr("vantelor-convert: "));
  }
  EXPECT_FALSE(config_.StoreExists());
}

TEST_F(CommandLineTest, HelpListsTheStoredOptionsWithTheirDefaults) {
  const CommandResult r = testing::RunCommand(ShellQuote(VANTELOR_CONVERT) + " --help");
  ASSERT_EQ(r.ExitCode, 0);
  for (const char* option : {"--precise-time", "--exposure", "--interval", "--fps", "--ser", "--object", "--keep-name",
                             "--input-prefix", "--output-prefix", "--comment", "--pic"}) {
    EXPECT_THAT(r.Out, HasSubstr(option));
  }
  EXPECT_THAT(r.Out, HasSubstr("QuickCam"));  // the instrument's default, from the settings table
}

}  // namespace
}  // namespace vantelor
