/*
 * Writes films as FITS files with an empty primary header and one image extension per frame, then
 * checks bytes, failures, memory and outside readers. A frame takes two calls: PutFrame stores its
 * header and samples at its index, in any order, and AddFrame counts it in film order. Finish then
 * puts the file under its real name; a writer destroyed before that leaves the earlier file alone.
 * The last tests hand the result to astropy, Siril and fitsverify, and skip where a probed tool is
 * missing.
 */
#include "formats/fits_sequence.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "formats/fits_checksum.h"
#include "platform/errors.h"
#include "tests/support/alloc_tracker.h"
#include "tests/support/bmp_writer.h"
#include "tests/support/output_files.h"
#include "tests/support/posix_only.h"
#include "tests/support/run_command.h"
#include "tests/support/temp_dir.h"

namespace vantelor {
namespace {

using Bytes = std::vector<std::uint8_t>;
using testing::ShellQuote;

// Texts joined through a stream: GCC 12 sees overlaps that are not there in chains of string +.
template <typename... Parts>
std::string SequenceText(const Parts&... parts) {
  std::ostringstream out;
  (out << ... << parts);
  return out.str();
}

// Fills the 20 columns of a fixed-format value, so behind a ten-character keyword part the last
// digit lands in column 30: 64 follows 18 spaces.
std::string RightJustified(const std::string& keyword, int value) {
  const std::string digits = std::to_string(value);
  return SequenceText(keyword, std::string(20 - digits.size(), ' '), digits);
}

// An 8-bit image extension header of width x height with its own DATE-OBS, with or without the
// checksum cards.
Bytes SequenceExtensionHeader(int width, int height, const std::string& dateObs, bool checksums = false) {
  // DATE-OBS is the eighth card, index 7, and a test reads it at that offset, so the checksum
  // cards come after it.
  std::vector<std::string> cards{"XTENSION= 'IMAGE   '",
                                       "BITPIX  =                    8",
                                       "NAXIS   =                    2",
                                       RightJustified("NAXIS1  = ", width),
                                       RightJustified("NAXIS2  = ", height),
                                       "PCOUNT  =                    0",
                                       "GCOUNT  =                    1",
                                       SequenceText("DATE-OBS= '", dateObs, "'")};
  if (checksums) {
    cards.push_back(DataSumPlaceholderCard().Image());
    cards.push_back(ChecksumPlaceholderCard().Image());
  }
  cards.push_back("END");
  // One block of spaces has room for 36 cards; the longest list here has 11, and the bytes that a
  // text does not reach stay blank.
  Bytes header(2880, ' ');
  for (std::size_t i = 0; i < cards.size(); ++i) std::memcpy(header.data() + 80 * i, cards[i].data(), cards[i].size());
  return header;
}

// In 4 x 3 frames the samples run 0 to 11, then 20 to 31, then 40 to 51, so a misplaced row or
// frame shows. Larger values wrap at 256.
std::uint8_t SequenceSampleOf(int k, int x, int y) { return static_cast<std::uint8_t>(20 * k + 4 * y + x); }

void PutSequenceFrame(FitsSequenceWriter& writer, int k, int width, int height, bool checksums = false) {
  // The remainder keeps the last part of the second to one digit, so the date text has the same
  // length throughout a long film.
  const Bytes header = SequenceExtensionHeader(width, height, SequenceText("2001-03-04T21:05:1", k % 10, ".000"), checksums);
  writer.PutFrame(k, header, static_cast<std::size_t>(width), height, [&](int row, std::span<std::uint8_t> out) {
    for (int x = 0; x < width; ++x) out[static_cast<std::size_t>(x)] = SequenceSampleOf(k, x, row);
  });
  writer.AddFrame(header, static_cast<std::size_t>(width), height);
}

class FitsSequenceTest : public ::testing::Test {
 protected:
  std::string Path() const { return dir_ / "seq.fit"; }
  testing::TempDir dir_;
};

TEST_F(FitsSequenceTest, AnEmptyPrimaryThenOneExtensionPerFrame) {
  {
    FitsSequenceWriter writer(Path());
    // Frames put out of order, as workers do, then counted in film order.
    const Bytes h1 = SequenceExtensionHeader(4, 3, "b"), h0 = SequenceExtensionHeader(4, 3, "a");
    writer.PutFrame(1, h1, 4, 3, [](int row, std::span<std::uint8_t> out) { std::fill(out.begin(), out.end(), 10 + row); });
    writer.PutFrame(0, h0, 4, 3, [](int row, std::span<std::uint8_t> out) { std::fill(out.begin(), out.end(), row); });
    writer.AddFrame(h0, 4, 3);
    writer.AddFrame(h1, 4, 3);
    EXPECT_TRUE(testing::NamesIn(dir_.Path()).size() <= 2);  // a temporary, never seq.fit yet
    ASSERT_TRUE(writer.Finish(CommitMode::Replace));
  }
  const Bytes bytes = testing::ReadFileBytes(Path());
  // One block for the primary header, then a header and a data block for each of two frames: 1 + 2
  // * 2 = 5.
  ASSERT_EQ(bytes.size(), 5u * 2880u);
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 30), "SIMPLE  =                    T");
  EXPECT_EQ(std::string(bytes.begin() + 160, bytes.begin() + 190), "NAXIS   =                    0");
  EXPECT_EQ(std::string(bytes.begin() + 2880, bytes.begin() + 2900), "XTENSION= 'IMAGE   '");
  EXPECT_EQ(bytes[2 * 2880 + 4], 1);                // frame 0, row 1
  EXPECT_EQ(bytes[2 * 2880 + 12], 0);               // zero fill behind the 12 samples
  // The data of frame 1 is the fifth block; its row 2 starts 8 samples in and was filled with 10 +
  // 2.
  EXPECT_EQ(bytes[4 * 2880 + 8], 12);               // frame 1, row 2
  EXPECT_EQ(std::string(bytes.begin() + 3 * 2880 + 7 * 80, bytes.begin() + 3 * 2880 + 7 * 80 + 13), "DATE-OBS= 'b'");
}

TEST_F(FitsSequenceTest, AFrameOfAnotherSizeOrAStopLeavesNoFile) {
  // Two bytes of an earlier file have to outlive all three failed attempts below.
  testing::WriteFileBytes(Path(), {7, 7});
  {
    FitsSequenceWriter writer(Path());
    PutSequenceFrame(writer, 0, 4, 3);
    // 2880 x 2 samples need two data blocks where frame 0 needed one.
    EXPECT_THROW(PutSequenceFrame(writer, 1, 2880, 2), Error);
  }
  {
    // Left without Finish, this writer has to discard its temporary when it is destroyed.
    FitsSequenceWriter writer(Path());
    PutSequenceFrame(writer, 0, 4, 3);
  }
  {
    FitsSequenceWriter writer(Path());
    EXPECT_THROW(writer.Finish(CommitMode::Replace), Error);
  }
  EXPECT_EQ(testing::ReadFileBytes(Path()), (Bytes{7, 7}));
  EXPECT_EQ(testing::NamesIn(dir_.Path()), std::vector<std::string>{"seq.fit"});
}

TEST_F(FitsSequenceTest, LongFilmsAtFlatMemory) {
  auto writeFilm = [&](const std::string& path, int frames) {
    FitsSequenceWriter writer(path);
    for (int k = 0; k < frames; ++k) PutSequenceFrame(writer, k, 64, 48);
    writer.Finish(CommitMode::Replace);
  };
  // The largest single request is compared, so equal figures mean that no buffer grows with the
  // film. 2000 frames of three blocks make a file of about 17 MB, against a bound of 64 KiB.
  const std::size_t shortFilm = testing::LargestAllocationDuring([&] { writeFilm(dir_ / "short.fit", 10); });
  const std::size_t longFilm = testing::LargestAllocationDuring([&] { writeFilm(Path(), 2000); });
  EXPECT_EQ(longFilm, shortFilm);
  EXPECT_LE(longFilm, 64u * 1024u);
}

// astropy gives each extension's data and DATE-OBS; Siril 1.0.6 reads the file as a sequence and
// stacks it with `sum`.
TEST_F(FitsSequenceTest, AstropyAndSirilReadTheSequence) {
  VANTELOR_POSIX_ONLY("the outside tools run on the build machine; ./test compares the Windows build's files with the Linux build's");
  if (testing::RunCommand("command -v siril-cli").ExitCode != 0) GTEST_SKIP() << "siril-cli is not installed";
  if (testing::RunCommand("/usr/bin/python3 -c 'import astropy.io.fits'").ExitCode != 0) GTEST_SKIP() << "no astropy";
  {
    FitsSequenceWriter writer(Path());
    for (int k = 0; k < 3; ++k) PutSequenceFrame(writer, k, 4, 3);
    writer.Finish(CommitMode::Replace);
  }
  const std::string read =
      "import sys\nfrom astropy.io import fits\n"
      "for h in fits.open(sys.argv[1])[1:]:\n"
      "    print(h.header['DATE-OBS'], *[int(v) for v in h.data.ravel()])\n";
  // The quoted EOF keeps the shell from expanding anything in the Python text.
  testing::CommandResult r = testing::RunCommand(SequenceText("/usr/bin/python3 - ", ShellQuote(Path()), " <<'EOF'\n", read, "EOF\n"));
  ASSERT_EQ(r.ExitCode, 0) << r.Err;
  std::string expected;
  for (int k = 0; k < 3; ++k) {
    expected += SequenceText("2001-03-04T21:05:1", k, ".000");
    for (int y = 0; y < 3; ++y) {
      // The braces turn the byte into an int, as a stream would print a std::uint8_t as a
      // character.
      for (int x = 0; x < 4; ++x) expected += SequenceText(" ", int{SequenceSampleOf(k, x, y)});
    }
    expected += "\n";
  }
  EXPECT_EQ(r.Out, expected);

  // A home of its own keeps Siril's settings apart from the user's.
  const std::string home = dir_ / "home";
  r = testing::RunCommand(SequenceText("cd ", ShellQuote(dir_.Str()), " && mkdir -p home && HOME=", ShellQuote(home),
                              " siril-cli -d ", ShellQuote(dir_.Str()), " -s -"),
                          "requires 1.0.0\nstack seq sum\n");
  ASSERT_NE((r.Out + r.Err).find("Script execution finished successfully"), std::string::npos) << r.Out << r.Err;
  r = testing::RunCommand(SequenceText("/usr/bin/python3 -c \"import sys; from astropy.io import fits; ",
                              "print(*[int(v) for v in fits.open(sys.argv[1])[0].data.ravel()])\" ",
                              ShellQuote(dir_ / "seq_stacked.fit")));
  std::string sums;
  for (int y = 0; y < 3; ++y) {
    // The bytes are added as int, so the sum does not wrap: at x = 0, y = 0 it is 0 + 20 + 40 =
    // 60.
    for (int x = 0; x < 4; ++x) sums += (sums.empty() ? "" : " ") + std::to_string(SequenceSampleOf(0, x, y) + SequenceSampleOf(1, x, y) + SequenceSampleOf(2, x, y));
  }
  EXPECT_EQ(r.Out, sums + "\n");
}

// With checksums every header of the file holds CHECKSUM and DATASUM, which fitsverify and astropy
// accept, and refuse after one flipped sample.
TEST_F(FitsSequenceTest, ChecksumsOfEveryHeaderAreAccepted) {
  VANTELOR_POSIX_ONLY("the outside tools run on the build machine; ./test compares the Windows build's files with the Linux build's");
  if (testing::RunCommand("/usr/bin/python3 -c 'import astropy.io.fits'").ExitCode != 0) GTEST_SKIP() << "no astropy";
  {
    // The writer and the frame headers are both told to carry checksums. 61 x 50 gives 3050
    // samples, so each frame's sum runs over two data blocks.
    FitsSequenceWriter writer(Path(), true);
    for (int k = 0; k < 3; ++k) PutSequenceFrame(writer, k, 61, 50, true);
    writer.Finish(CommitMode::Replace);
  }
  const std::string script = SequenceText(VANTELOR_SOURCE_DIR, "/tests/formats/check_fits_checksum.py");
  const auto check = [&](const std::string& file) {
    return testing::RunCommand(SequenceText("/usr/bin/python3 ", ShellQuote(script), " ", ShellQuote(file))).Out;
  };
  EXPECT_EQ(check(Path()), Path() + " OK\n");
  const testing::CommandResult verify = testing::RunCommand(SequenceText("fitsverify ", ShellQuote(Path())));
  EXPECT_NE(verify.Out.find("Verification found 0 warning(s) and 0 error(s)"), std::string::npos) << verify.Out;
  Bytes bytes = testing::ReadFileBytes(Path());
  // The last data block holds 170 samples and then fill, so stepping back one block and 7 bytes
  // hits sample 2873.
  bytes[bytes.size() - 2880 - 7] ^= 0x10;  // a sample of the last frame
  const std::string bad = dir_ / "bad.fit";
  testing::WriteFileBytes(bad, bytes);
  // With position 0, rfind only looks at the beginning of the output; what follows BAD is left
  // open.
  EXPECT_EQ(check(bad).rfind(bad + " BAD", 0), 0u);
}

}  // namespace
}  // namespace vantelor
