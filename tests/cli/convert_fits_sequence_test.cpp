// The batch command's FITS sequence: each extension holds what the frame's own FITS file holds, astropy
// and Siril read it, and a run that does not convert the whole film leaves none.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "tests/support/bmp_writer.h"
#include "tests/support/config_home.h"
#include "tests/support/output_files.h"
#include "tests/support/posix_only.h"
#include "tests/support/run_command.h"
#include "tests/support/temp_dir.h"

namespace vantelor {
namespace {

namespace fs = std::filesystem;
using testing::CommandResult;
using testing::ShellQuote;

// Streams each part into one string in the order given, so numbers and text mix without
// std::to_string. A std::uint8_t part would come out as a character, not as a number.
template <typename... Parts>
std::string JoinText(const Parts&... parts) {
  std::ostringstream out;
  (out << ... << parts);
  return out.str();
}

// Gives each test a film of three 5 x 3 frames, img1.bmp to img3.bmp, and an output folder of its
// own. Convert runs the command on them and Units reads the result through astropy, so what the
// files hold is judged by a reader other than the program's own.
class ConvertFitsSequenceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int i = 1; i <= 3; ++i) AddFrame(i, 5, 3);
  }
  // The frame number enters two of the components, the column one and the row another, so a
  // swapped frame or a flipped row changes the samples. The values stay below 256: frame 3 at
  // column 4 gives 60 + 120 = 180.
  void AddFrame(int i, int width, int height) {
    testing::WriteFileBytes(film_ / JoinText("img", i, ".bmp"), testing::EncodeBmp24(width, height, [i](int x, int y) {
                              return Colour{static_cast<std::uint8_t>(i * 20 + 30 * x), static_cast<std::uint8_t>(70 * y),
                                            static_cast<std::uint8_t>(200 - i)};
                            }));
  }
  // The interval is typed with a decimal comma: 0.25 s, which puts frame 3 half a second after
  // frame 1.
  CommandResult Convert(const std::string& args) {
    return testing::RunCommand(JoinText(ShellQuote(VANTELOR_CONVERT), " ", ShellQuote(film_.Str()), " -o ",
                                   ShellQuote(out_.Str()), " -q --obs-time 2001-03-04T21:05:12 --interval 0,25 ", args));
  }
  // What astropy reads of each unit of a file after the primary: DATE-OBS, then the samples.
  std::string Units(const std::string& path, int first) {
    // The script reaches Python on its standard input through a quoted heredoc, so the shell
    // leaves its quotes and brackets alone. With `first` 0 the primary unit is read too, with 1
    // only the extensions.
    const std::string script = JoinText("import sys\nfrom astropy.io import fits\n",
                                   "for h in fits.open(sys.argv[1])[", first, ":]:\n",
                                   "    print(h.header['DATE-OBS'], *[int(v) for v in h.data.ravel()])\n");
    // Only the standard output comes back: a Python failure shows as missing text, not as an
    // error.
    return testing::RunCommand(JoinText("/usr/bin/python3 - ", ShellQuote(path), " <<'EOF'\n", script, "EOF\n")).Out;
  }

  testing::ScopedConfigHome config_;
  testing::TempDir film_;
  testing::TempDir out_;
};

TEST_F(ConvertFitsSequenceTest, ExtensionsHoldTheFramesFitsFilesAndSirilStacksThem) {
  VANTELOR_POSIX_ONLY("the outside tools run on the build machine; ./test compares the Windows build's files with the Linux build's");
  if (testing::RunCommand("/usr/bin/python3 -c 'import astropy.io.fits'").ExitCode != 0) GTEST_SKIP() << "no astropy";
  for (const char* depth : {"8", "16"}) {
    SCOPED_TRACE(depth);
    // Both depths write the same names, so the folder is emptied to keep one depth's files from
    // being read as the other's.
    for (const std::string& name : testing::NamesIn(out_.Path())) fs::remove_all(out_.Path() / name);
    const CommandResult r = Convert(JoinText("--no-pic --mode mean --precise-time --fits ", depth, " --fits-sequence"));
    ASSERT_EQ(r.ExitCode, 0) << r.Err;
    EXPECT_EQ(testing::NamesIn(out_.Path()), (std::vector<std::string>{"i.fit", "i1.fit", "i2.fit", "i3.fit"}));
    std::string frames;
    for (int i = 1; i <= 3; ++i) frames += Units(out_ / JoinText("i", i, ".fit"), 0);
    // The frames' texts are joined in film order, so one comparison covers the number of
    // extensions, their order, dates and samples.
    EXPECT_EQ(Units(out_ / "i.fit", 1), frames);
    // Frame 3 falls at 12 + 2 x 0.25 = 12.5 s. This also guards the comparison above, which would
    // hold between two empty texts if Python had failed.
    EXPECT_NE(frames.find("2001-03-04T21:05:12.500 "), std::string::npos) << frames;
    const CommandResult verify = testing::RunCommand(JoinText("fitsverify ", ShellQuote(out_ / "i.fit")));
    EXPECT_NE(verify.Out.find("Verification found 0 warning(s) and 0 error(s)"), std::string::npos) << verify.Out;
  }
  // The astropy and fitsverify checks have run by now; only the stacking part is left out.
  if (testing::RunCommand("command -v siril-cli").ExitCode != 0) GTEST_SKIP() << "siril-cli is not installed";
  // Siril's sum of the 8-bit sequence is the sum of the three frames' samples.
  for (const std::string& name : testing::NamesIn(out_.Path())) fs::remove_all(out_.Path() / name);
  ASSERT_EQ(Convert("--no-pic --mode mean --fits 8 --fits-sequence").ExitCode, 0);
  std::vector<long> sums;
  for (int i = 1; i <= 3; ++i) {
    std::istringstream samples(Units(out_ / JoinText("i", i, ".fit"), 0));
    std::string date;
    // The date is taken off first as a word; read as numbers, it would put 2001 at the head of the
    // samples.
    samples >> date;
    std::size_t n = 0;
    for (long v; samples >> v; ++n) {
      // The first frame makes the list grow and the later ones add to it at the same index.
      if (sums.size() <= n) sums.push_back(0);
      sums[n] += v;
    }
  }
  // A home folder of its own keeps the user's Siril settings out of the run.
  const std::string home = out_ / "home";
  const CommandResult siril = testing::RunCommand(
      JoinText("cd ", ShellQuote(out_.Str()), " && mkdir -p home && HOME=", ShellQuote(home), " siril-cli -d ",
          ShellQuote(out_.Str()), " -s -"),
      "requires 1.0.0\nstack i sum\n");
  // Siril's messages are searched in both streams, and nothing is read from the stacked file
  // unless the script ran to its end.
  ASSERT_NE((siril.Out + siril.Err).find("Script execution finished successfully"), std::string::npos) << siril.Out;
  std::istringstream stacked(testing::RunCommand(JoinText("/usr/bin/python3 -c \"import sys; from astropy.io import fits; ",
                                                     "print(*[int(v) for v in fits.open(sys.argv[1])[0].data.ravel()])\" ",
                                                     ShellQuote(out_ / "i_stacked.fit")))
                                 .Out);
  std::vector<long> got;
  for (long v; stacked >> v;) got.push_back(v);
  EXPECT_EQ(got, sums);
}

TEST_F(ConvertFitsSequenceTest, WholeOrAbsent) {
  // A frame of another size: an error, no sequence, an earlier one as it was.
  testing::WriteFileBytes(out_ / "i.fit", {1, 2, 3});
  // The odd frame is the last, after three that fit together.
  AddFrame(4, 4, 3);
  // `all` permits replacing i.fit, so its old bytes can survive only if a failed sequence never
  // takes that name.
  CommandResult r = Convert("--no-pic --no-fits --fits-sequence --overwrite all");
  EXPECT_EQ(r.ExitCode, 1);
  EXPECT_NE(r.Err.find("une séquence FITS ne peut pas les réunir"), std::string::npos) << r.Err;
  EXPECT_EQ(testing::ReadFileBytes(out_ / "i.fit"), (std::vector<std::uint8_t>{1, 2, 3}));
  EXPECT_EQ(testing::NamesIn(out_.Path()), std::vector<std::string>{"i.fit"});
  // `never` on an existing sequence stops before anything is written.
  fs::remove(film_ / "img4.bmp");
  // With --pic on, a refusal that came too late would leave frame files in the folder.
  r = Convert("--pic --fits-sequence --overwrite never");
  EXPECT_EQ(r.ExitCode, 3);
  EXPECT_EQ(testing::NamesIn(out_.Path()), std::vector<std::string>{"i.fit"});
  // The dry run lists it after the frames; mode rgb writes none.
  fs::remove(out_ / "i.fit");
  r = Convert("--no-pic --no-fits --fits-sequence --dry-run");
  EXPECT_NE(r.Out.find("i.fit"), std::string::npos) << r.Out;
  EXPECT_TRUE(testing::NamesIn(out_.Path()).empty());
  // Mode rgb is not an error here: the run ends with 0 and simply has no sequence.
  ASSERT_EQ(Convert("--pic --mode rgb --fits-sequence").ExitCode, 0);
  EXPECT_FALSE(fs::exists(out_ / "i.fit"));
}

}  // namespace
}  // namespace vantelor
