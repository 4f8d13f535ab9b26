// The batch command's SER file: read back by Siril, asked about by the overwrite policies, absent after
// a run that did not convert the whole film, listed by the dry run.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "platform/ser_file.h"
#include "tests/support/bmp_writer.h"
#include "tests/support/config_home.h"
#include "tests/support/output_files.h"
#include "tests/support/posix_only.h"
#include "tests/support/run_command.h"
#include "tests/support/siril_ser.h"
#include "tests/support/temp_dir.h"

namespace vantelor {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using testing::CommandResult;
using testing::ShellQuote;

// Runs the command on a film of three 5 x 3 frames, with the start time fixed so that two runs
// with the same options can be compared byte for byte. The tests add their own options, and
// answers for the overwrite question where one is asked.
class ConvertSerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int i = 1; i <= 3; ++i) AddFrame(i, 5, 3);
  }
  // Calling it again with a number already used replaces that frame, which is how a test gives
  // frame 2 another size.
  void AddFrame(int i, int width, int height) {
    testing::WriteFileBytes(film_ / ("img" + std::to_string(i) + ".bmp"),
                            testing::EncodeBmp24(width, height, [i](int x, int y) {
                              // The largest value is 180, for frame 3 at column 4, so nothing
                              // wraps in the casts.
                              return Colour{static_cast<std::uint8_t>(i * 20 + 30 * x), static_cast<std::uint8_t>(70 * y),
                                            static_cast<std::uint8_t>(200 - i)};
                            }));
  }
  // `input` is what the command reads as typed answers; `args` comes last on the command line.
  CommandResult Convert(const std::string& args, const std::string& input = "") {
    return testing::RunCommand(ShellQuote(VANTELOR_CONVERT) + " " + ShellQuote(film_.Str()) + " -o " +
                                   ShellQuote(out_.Str()) + " -q --obs-time 2001-03-04T21:05:12 " + args,
                               input);
  }
  // The tests that loop over cases reuse one output folder, so a file from an earlier case would
  // otherwise pass for a result of the next.
  void ClearOut() {
    for (const std::string& name : testing::NamesIn(out_.Path())) fs::remove(out_.Path() / name);
  }

  testing::ScopedConfigHome config_;
  testing::TempDir film_;
  testing::TempDir out_;
};

// The samples of a FITS file as astropy reads them, its first row first.
std::vector<int> AstropySamples(const std::string& path) {
  const CommandResult r = testing::RunCommand("/usr/bin/python3 " + ShellQuote(std::string(VANTELOR_SOURCE_DIR) +
                                                                               "/tests/formats/read_fits.py") +
                                              " " + ShellQuote(path));
  std::vector<int> samples;
  const std::size_t data = r.Out.find("DATA=");
  // A failed reader or a missing marker gives an empty list; the caller's check of the sample
  // count then reports it.
  if (r.ExitCode != 0 || data == std::string::npos) return samples;
  // The samples start right after the five characters of the marker and are separated by white
  // space.
  std::istringstream in(r.Out.substr(data + 5));
  for (int v; in >> v;) samples.push_back(v);
  return samples;
}

// A class of its own, so that the tests that need Siril are skipped where it is missing while the
// other SER tests still run.
class ConvertSerSirilTest : public ConvertSerTest {
 protected:
  void SetUp() override {
    VANTELOR_POSIX_ONLY("the outside tools run on the build machine; ./test compares the Windows build's files with the Linux build's");
    // The text is empty when Siril can be used, and otherwise serves as the reason for the skip. A
    // skip in SetUp also keeps the test body from running.
    if (const std::string missing = testing::SirilMissing(); !missing.empty()) GTEST_SKIP() << missing;
    ConvertSerTest::SetUp();
  }
};

TEST_F(ConvertSerSirilTest, SirilReadsTheSamplesOfTheFitsFilesAndTheStamps) {
  struct Case {
    const char* Mode;
    std::vector<std::string> FirstFrameFits;  // Siril's planes in order
  };
  // In rgb the first frame is spread over three FITS files, and their order here is the order in
  // which the planes must stand in the SER frame.
  const Case cases[] = {{"mono", {"i1.fit"}}, {"mean", {"i1.fit"}}, {"rgb", {"i_r1.fit", "i_g1.fit", "i_b1.fit"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Mode);
    ClearOut();
    const std::string mode = std::string(" --mode ") + c.Mode;
    CommandResult r = Convert("--ser --no-pic --fits 8 --precise-time --interval 0.25" + mode);
    ASSERT_EQ(r.ExitCode, 0) << r.Err;
    const auto first = testing::SirilFirstFrame(out_ / "i.ser");
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(first->Planes, static_cast<int>(c.FirstFrameFits.size()));
    EXPECT_EQ(first->Width, 5);
    EXPECT_EQ(first->Height, 3);
    std::vector<int> fits;
    for (const std::string& name : c.FirstFrameFits) {
      const std::vector<int> plane = AstropySamples(out_ / name);
      // 5 x 3 = 15 samples; an empty list from a failed read stops here instead of reaching the
      // comparison.
      ASSERT_EQ(plane.size(), 15u) << name;
      // The planes are joined one after the other, not interleaved by pixel, to match the order of
      // the samples Siril gives.
      fits.insert(fits.end(), plane.begin(), plane.end());
    }
    EXPECT_EQ(first->Samples, fits);
    EXPECT_EQ(first->DateObs, "2001-03-04T21:05:12");

    // The SER file alone is the same file.
    const Bytes withFits = testing::ReadFileBytes(out_ / "i.ser");
    ClearOut();
    // The same options except for the FITS files, so that any difference in the bytes would come
    // from leaving those out.
    r = Convert("--ser --no-pic --no-fits --precise-time --interval 0.25" + mode);
    ASSERT_EQ(r.ExitCode, 0) << r.Err;
    EXPECT_EQ(testing::NamesIn(out_.Path()), std::vector<std::string>{"i.ser"});
    EXPECT_EQ(testing::ReadFileBytes(out_ / "i.ser"), withFits);
  }
  // Siril gives the dates of mono films.
  ClearOut();
  ASSERT_EQ(Convert("--ser --no-pic --precise-time --interval 0.25 --mode mean").ExitCode, 0);
  EXPECT_EQ(testing::SirilFrameDates(out_ / "i.ser", 3),
            (std::vector<std::string>{"2001-03-04T21:05:12", "2001-03-04T21:05:12.250000", "2001-03-04T21:05:12.500000"}));
}

// Each stamp is the exact time rounded down to its 100 ns tick: frame 2 at 1/3406 s lies 2935.9953
// ticks after frame 1, so 2935, not the 2936 of a time first brought to whole nanoseconds.
TEST_F(ConvertSerTest, StampsAreTheExactTimesRoundedDownToTheirTick) {
  ASSERT_EQ(Convert("--ser --no-pic --no-fits --precise-time --interval 1/3406").ExitCode, 0);
  SerFile ser(out_ / "i.ser");
  // Must hold before the stamps are dereferenced below.
  ASSERT_TRUE(ser.HasTrailer());
  EXPECT_EQ(*ser.FrameStamp(1) - *ser.FrameStamp(0), 2935);
  // Twice the rounded step would be 5870. The 5871 shows that each stamp is counted from the start
  // of the film, so the rounding does not add up from frame to frame.
  EXPECT_EQ(*ser.FrameStamp(2) - *ser.FrameStamp(0), 5871);  // 5871.99 exact
}

TEST_F(ConvertSerTest, OverwritePoliciesDecideAboutAnExistingSerFile) {
  const Bytes old{7, 7};
  // Replaced is about i.ser, FramesWritten about the last frame's FITS file, which tells whether
  // the run went through to the end.
  struct Case {
    const char* Args;
    const char* Input;
    int ExitCode;
    bool Replaced;
    bool FramesWritten;
  };
  // Only `skip` separates the two results: the old SER file stays, yet the frames are converted
  // and the run ends with 0. A refusal, by `never` or by answering "n", ends with 3 and no frames.
  const Case cases[] = {
      {"--overwrite never", "", 3, false, false}, {"--overwrite skip", "", 0, false, true},
      {"--overwrite ask", "n\n", 3, false, false}, {"--overwrite ask", "o\n", 0, true, true},
      {"--overwrite all", "", 0, true, true},
  };
  for (const Case& c : cases) {
    for (const char* jobs : {" -j 1", " -j 4"}) {
      SCOPED_TRACE(std::string(c.Args) + jobs);
      ClearOut();
      // Put back before each run, since the replacing cases overwrite it.
      testing::WriteFileBytes(out_ / "i.ser", old);
      const CommandResult r = Convert(std::string("--ser --no-pic --fits 8 ") + c.Args + jobs, c.Input);
      EXPECT_EQ(r.ExitCode, c.ExitCode) << r.Err;
      EXPECT_EQ(testing::ReadFileBytes(out_ / "i.ser") != old, c.Replaced);
      EXPECT_EQ(fs::exists(out_ / "i3.fit"), c.FramesWritten);
      if (std::string(c.Args) == "--overwrite ask") {
        // One question, for the SER file, before any frame.
        EXPECT_EQ(r.Err.find("Remplacer le fichier "), r.Err.rfind("Remplacer le fichier ")) << r.Err;
        // The comparison above also holds when no question was asked, both searches then giving
        // npos. This check shows that there was one and that it names i.ser.
        EXPECT_NE(r.Err.find("Remplacer le fichier " + (out_ / "i.ser")), std::string::npos) << r.Err;
      }
    }
  }
}

TEST_F(ConvertSerTest, AFrameOfAnotherSizeStopsTheRunAndLeavesNoSerFile) {
  // Frame 2 becomes 6 x 3, between two frames of 5 x 3.
  AddFrame(2, 6, 3);
  for (const char* jobs : {" -j 1", " -j 8"}) {
    SCOPED_TRACE(jobs);
    ClearOut();
    const CommandResult r = Convert(std::string("--ser --fits 8") + jobs);
    EXPECT_EQ(r.ExitCode, 1);
    EXPECT_EQ(r.Err, "vantelor-convert: Les images du film n'ont pas toutes la même taille (5 x 3, puis 6 x 3) : un "
                     "fichier SER ne peut pas les réunir\n");
    // Frame 1 keeps its files, while frame 3 must have none even with eight jobs, where it could
    // be worked on beside frame 2.
    EXPECT_EQ(testing::NamesIn(out_.Path()), (std::vector<std::string>{"i1.fit", "i1.pic"}));
  }
}

TEST_F(ConvertSerTest, DryRunListsTheSerFileAfterTheFrames) {
  // With "keep name" the SER file takes the film folder's name.
  const std::string ser = out_ / (film_.Path().filename().string() + ".ser");
  CommandResult r = Convert("--dry-run --ser --keep-name --no-pic --fits 8");
  ASSERT_EQ(r.ExitCode, 0) << r.Err;
  EXPECT_EQ(r.Out, "  " + (out_ / "img1.fit") + "\n  " + (out_ / "img2.fit") + "\n  " + (out_ / "img3.fit") +
                       "\n  " + ser + "\n");
  EXPECT_TRUE(testing::NamesIn(out_.Path()).empty());
  testing::WriteFileBytes(ser, {7});
  // No frame file is asked for, so the SER file is the only line.
  r = Convert("--dry-run --ser --keep-name --no-pic");
  EXPECT_EQ(r.Out, "  " + ser + " (remplacé)\n");
  // Being marked as replaced in a dry run leaves the file as it was.
  EXPECT_EQ(testing::ReadFileBytes(ser), Bytes{7});
}

}  // namespace
}  // namespace vantelor
