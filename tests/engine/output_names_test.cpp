/*
 * Checks how the outputs of a conversion get their names, from the text helpers up to the finished
 * command. Small tables give the separator and zero padding rules, then NameOutputs is asked for
 * the prefix and number of one frame at a time. The Windows rules are checked twice: first on bare
 * paths, then by running the command on a film of two frames and looking at its messages, exit
 * code and output folder. That last part expects different answers on Windows and elsewhere, so a
 * change to the rule has to be made for both.
 */
#include "engine/output_names.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "engine/path_text.h"
#include "engine/windows_names.h"
#include "platform/dir_search.h"
#include "platform/errors.h"
#include "tests/support/bmp_writer.h"
#include "tests/support/config_home.h"
#include "tests/support/output_files.h"
#include "tests/support/posix_only.h"
#include "tests/support/run_command.h"
#include "tests/support/temp_dir.h"

namespace vantelor {
namespace {

TEST(PathTextTest, AddBackslashAppendsOneSeparator) {
  const std::string sep(1, kPathSeparator);
  // Empty text is no exception: it becomes the separator alone, not an empty path.
  EXPECT_EQ(AddBackslash(""), sep);
  EXPECT_EQ(AddBackslash("out"), "out" + sep);
  EXPECT_EQ(AddBackslash("out" + sep), "out" + sep);
}

// The limit is on the zeros added, not on the length: "5" at width 20 gets twelve zeros and ends
// 13 characters long. Blanks are dropped before the length is counted, so " 7 " at width 3 becomes
// 007. A sign counts as a character and the zeros go before it. Text already long enough is not
// cut.
TEST(PathTextTest, PadWithZerosAddsAtMostTwelve) {
  EXPECT_EQ(PadWithZeros("5", 3), "005");
  EXPECT_EQ(PadWithZeros("5", 20), "0000000000005");
  EXPECT_EQ(PadWithZeros("5", 0), "5");
  EXPECT_EQ(PadWithZeros("5", -4), "5");
  EXPECT_EQ(PadWithZeros("5", 1), "5");
  EXPECT_EQ(PadWithZeros("-3", 4), "00-3");
  EXPECT_EQ(PadWithZeros(" 7 ", 3), "007");
  EXPECT_EQ(PadWithZeros("12345", 3), "12345");
}

// One frame's file name with the settings that matter to its output name. The run index is the
// number to fall back on when the file name gives none, and expected holds the prefix and the
// number as text.
struct NameCase {
  const char* file;
  const char* inputPrefix;
  bool keepName;
  bool fixedWidth;
  int width;
  int runIndex;
  OutputName expected;
};

// GoogleTest finds this by argument type, so it has to stay in the namespace of NameCase.
void PrintTo(const NameCase& c, std::ostream* os) { *os << c.file << " prefix '" << c.inputPrefix << "'"; }

class OutputNamesTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(OutputNamesTest, NamesTheOutputs) {
  const NameCase& c = GetParam();
  ConversionOptions options;
  options.InputPrefix = c.inputPrefix;
  // The blanks around the prefix are there on purpose: the expected "i" shows that they are
  // trimmed.
  options.OutputPrefix = " i ";
  options.KeepFrameName = c.keepName;
  options.FixedWidth = c.fixedWidth;
  options.NumberWidth = c.width;
  EXPECT_EQ(NameOutputs(c.file, options, c.runIndex), c.expected) << c.file;
}

// The number is what stands between the input prefix and the first dot: img12.old.bmp gives 12,
// and img0007 gives 7 without its zeros. The prefix matches in either case, and $1F is read as
// hexadecimal 31. If the rest is no number, as "g5" after the prefix "im", the run index is used;
// 2147483647 and 2147483648 fall back to it too. Keeping the name leaves the number empty,
// whatever the width asks.
INSTANTIATE_TEST_SUITE_P(
    Cases, OutputNamesTest,
    ::testing::Values(NameCase{"img1.bmp", "img", false, false, 2, 1, {"i", "1"}},
                      NameCase{"img10.bmp", "img", false, false, 2, 3, {"i", "10"}},
                      NameCase{"img2.bmp", "img", false, true, 3, 2, {"i", "002"}},
                      NameCase{"img10.bmp", "img", false, true, 3, 3, {"i", "010"}},
                      NameCase{"img0007.bmp", "img", false, false, 2, 1, {"i", "7"}},
                      NameCase{"imgA.bmp", "img", false, false, 2, 4, {"i", "4"}},
                      NameCase{"img2147483647.bmp", "img", false, false, 2, 5, {"i", "5"}},
                      NameCase{"img2147483648.bmp", "img", false, false, 2, 5, {"i", "5"}},
                      NameCase{"img-3.bmp", "img", false, true, 4, 1, {"i", "00-3"}},
                      NameCase{"img5.bmp", "img", false, true, 20, 1, {"i", "0000000000005"}},
                      NameCase{"img5.bmp", "img", false, true, 0, 1, {"i", "5"}},
                      NameCase{"img5.bmp", "img", false, true, -2, 1, {"i", "5"}},
                      NameCase{"img12.old.bmp", "img", false, false, 2, 1, {"i", "12"}},
                      NameCase{"img12.old.bmp", "img", true, false, 2, 1, {"img12", ""}},
                      NameCase{"a.1.bmp", "a", true, false, 2, 1, {"a", ""}},
                      NameCase{"IMG8.BMP", "img", false, false, 2, 1, {"i", "8"}},
                      NameCase{"img5.bmp", "im", false, false, 2, 6, {"i", "6"}},
                      NameCase{"img5.bmp", "img ", false, false, 2, 1, {"i", "5"}},
                      NameCase{"img$1F.bmp", "img", false, false, 2, 1, {"i", "31"}},
                      NameCase{"éclat9.bmp", "é", false, false, 2, 6, {"i", "6"}},
                      NameCase{"éclat9.bmp", "éclat", false, false, 2, 1, {"i", "9"}},
                      NameCase{"img5.bmp", "img", true, true, 9, 1, {"img5", ""}}));

// Output names that Windows cannot give a file, and the batch command's answer to them on each system.
TEST(WindowsNamesTest, DevicesWithAnyExtensionAndColonsAreRefused) {
  // Only the last part of the path counts, split at either slash, and of that the text before the
  // first dot with trailing blanks removed. COM and LPT need one digit from 1 to 9, so com0 and
  // com10 pass. A colon is refused in a name but accepted after a drive letter, as in C:\films.
  const struct {
    const char* path;
    bool refused;
  } cases[] = {
      {"com1.pic", true},  {"COM9", true},         {"Lpt3.fit", true},    {"con", true},
      {"nul.ser", true},   {"aux.r.fit", true},    {"PRN .pic", true},    {"out\\com1.pic", true},
      {"out/CON.fit", true}, {"a:b1.pic", true},   {"com10.pic", false},  {"com0.pic", false},
      {"com.pic", false},  {"icon1.pic", false},   {"console.fit", false}, {"lpt.ser", false},
      {"C:\\films\\i1.pic", false}, {"/films/con/i1.pic", false}, {"i1.pic", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsNameWindowsRefuses(c.path), c.refused) << c.path;
}

class WindowsNamesCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int i = 1; i <= 2; ++i) {
      testing::WriteFileBytes(film_ / ("img" + std::to_string(i) + ".bmp"),
                              testing::EncodeBmp24(4, 2, [i](int x, int) { return Colour{static_cast<std::uint8_t>(i + x), 9, 9}; }));
    }
  }
  // Runs the real command with a fixed observation time. The extra arguments go in unquoted, so
  // that one string can hold several options.
  testing::CommandResult Convert(const std::string& args, const testing::TempDir& out) {
    return testing::RunCommand(testing::ShellQuote(VANTELOR_CONVERT) + " " + testing::ShellQuote(film_.Str()) + " -o " +
                               testing::ShellQuote(out.Str()) + " --obs-time 2001-03-04T21:05:12 " + args);
  }
  testing::ScopedConfigHome config_;
  testing::TempDir film_;
};

// A comet's film with the prefix "com" gives com1.pic, a serial port on Windows; "con" as the SER file
// is the console. On Windows nothing is converted and the one message says why; elsewhere the run
// goes on after one warning.
TEST_F(WindowsNamesCommandTest, DeviceOutputsAreRefusedOnWindowsAndWarnedOfElsewhere) {
  // One case for each kind of output: a file per frame, a SER film and a FITS sequence, then a
  // colon instead of a device name.
  for (const char* args : {"--output-prefix com --pic", "--output-prefix con --no-pic --ser",
                           "--output-prefix nul --no-pic --fits-sequence", "--output-prefix a:b --pic"}) {
    SCOPED_TRACE(args);
    testing::TempDir out;
    const testing::CommandResult r = Convert(args, out);
    EXPECT_NE(r.Err.find("Windows"), std::string::npos) << r.Err;
    // One line end means one message, although two frames have the same trouble.
    EXPECT_EQ(std::count(r.Err.begin(), r.Err.end(), '\n'), 1) << r.Err;
    if (testing::kOnWindows) {
      EXPECT_EQ(r.ExitCode, 1);
      EXPECT_EQ(r.Out, "");
      EXPECT_TRUE(testing::NamesIn(out.Path()).empty());
    } else {
      EXPECT_EQ(r.ExitCode, 0) << r.Err;
      EXPECT_NE(r.Err.find("attention"), std::string::npos) << r.Err;
      EXPECT_FALSE(testing::NamesIn(out.Path()).empty());
    }
  }
  // The capture report is named from the film: a film folder "aux" gives aux.rapport.txt, warned of.
  // (Windows holds no folder of that name: there no film can give it.)
  if (!testing::kOnWindows) {
    testing::TempDir out;
    const std::filesystem::path aux = film_.Path() / "aux";
    std::filesystem::create_directory(aux);
    // The frames are copied so that the folder's own name is the only thing that differs from the
    // film used above.
    for (const char* frame : {"img1.bmp", "img2.bmp"}) std::filesystem::copy_file(film_.Path() / frame, aux / frame);
    const testing::CommandResult r =
        testing::RunCommand(testing::ShellQuote(VANTELOR_CONVERT) + " " + testing::ShellQuote(aux.string()) + " -o " +
                            testing::ShellQuote(out.Str()) + " --obs-time 2001-03-04T21:05:12 --pic --report");
    EXPECT_NE(r.Err.find("aux.rapport.txt"), std::string::npos) << r.Err;
    EXPECT_EQ(r.ExitCode, 0) << r.Err;
  }
  // A fixed width makes com01.pic, a file like any other.
  testing::TempDir out;
  const testing::CommandResult r = Convert("--output-prefix com --pic --width 2", out);
  EXPECT_EQ(r.ExitCode, 0) << r.Err;
  // Not even a warning: the test is made on the finished name com01, not on the prefix.
  EXPECT_EQ(r.Err, "");
  EXPECT_EQ(testing::NamesIn(out.Path()), (std::vector<std::string>{"com01.pic", "com02.pic"}));
}

}  // namespace
}  // namespace vantelor
