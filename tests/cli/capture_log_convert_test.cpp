// The batch command with a capture log beside the film: the cards and frame times it gives, checked
// with astropy, and the boxes and flags that win over it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/astropy_fits.h"
#include "tests/support/bmp_writer.h"
#include "tests/support/child_process.h"
#include "tests/support/config_home.h"
#include "tests/support/output_files.h"
#include "tests/support/posix_only.h"
#include "tests/support/run_command.h"
#include "tests/support/ser_bytes.h"
#include "tests/support/temp_dir.h"

namespace vantelor {
namespace {

using testing::ChildResult;

// The film's NAME.txt of the most used planetary capture program, from its public description.
constexpr const char* kFilmLog =
    "FireCapture v2.7  Settings\r\n"
    "------------------------------------\r\n"
    "Observer=Anne Dupr\xC3\xA9\r\n"
    "Scope=C8 2032mm\r\n"
    "Camera=ZWO ASI224MC\r\n"
    "Filter=R\r\n"
    "Date=200123\r\n"
    "Start(UT)=132345.125\r\n"
    "Mid(UT)=132345.625\r\n"
    "End(UT)=132346.125\r\n"
    "Date_format=ddMMyy\r\n"
    "Frames captured=5\r\n"
    "Binning=no\r\n"
    "Shutter=10,50ms\r\n"
    "Gain=300 (50%)\r\n";

// HH_MM_SS.CameraSettings.txt of the other program, from its public description.
constexpr const char* kCameraSettings =
    "[ZWO ASI290MM]\n"
    "Binning=2\n"
    "Gain=250\n"
    "Exposure=12,5\n"
    "StartCapture=2023-01-20T23:59:59.9000000Z\n"
    "MidCapture=2023-01-21T00:00:00.0500000Z\n"
    "EndCapture=2023-01-21T00:00:00.2000001Z\n"
    "FrameCount=4\n";

// "i3.fit": appended, not added, as GCC 12 sees a false overlap in "i" + std::to_string(k).
std::string FitsName(std::string prefix, int number) {
  prefix.append(std::to_string(number)).append(".fit");
  return prefix;
}

// Stops at the terminating zero and leaves it out, so the log file holds just the text.
std::vector<std::uint8_t> BytesOf(const char* text) { return {text, text + std::char_traits<char>::length(text)}; }

// Each test writes a film into dir_, puts a log beside it where it wants one, and converts into an
// output folder of its own, so that the files of two runs never mix. The log has to be written
// before the run that should find it.
class CaptureLogConvertTest : public ::testing::Test {
 protected:
  // A SER film of five 4 x 3 mono frames without stamps, named as its capture program names it.
  std::string WriteSerFilm() {
    testing::SerSpec layout;
    layout.Width = 4;
    layout.Height = 3;
    // Each frame is twelve equal samples, 4 x 3: 3, 43, 83, 123 and 163 from the first frame to
    // the last.
    for (int k = 0; k < 5; ++k) layout.Frames.emplace_back(12, static_cast<std::uint16_t>(40 * k + 3));
    // The tests name the log after this file, with .txt in place of .ser; a change here must be
    // made there too.
    const std::string film = dir_ / "2023-01-20-1323_1-U-R-Jup.ser";
    testing::WriteFileBytes(film, testing::EncodeSer(layout));
    return film;
  }
  // A folder of four BMP frames.
  std::string WriteBmpFilm() {
    // The log for this film is named after the folder and stands next to it in dir_, not inside
    // it.
    const std::string folder = dir_ / "23_59_59";
    std::filesystem::create_directory(folder);
    for (int k = 1; k <= 4; ++k) {
      std::string name = folder;
      name.append("/img0").append(std::to_string(k)).append(".bmp");
      testing::WriteFileBytes(name,
                              testing::EncodeBmp24(3, 2, [k](int x, int) { return Colour{static_cast<std::uint8_t>(k), 9, static_cast<std::uint8_t>(x)}; }));
    }
    return folder;
  }
  ChildResult Convert(const std::string& film, const testing::TempDir& out, std::vector<std::string> args) {
    // The test's own arguments come last, after the output format shared by the runs: 16-bit FITS
    // and no PIC files.
    std::vector<std::string> argv{VANTELOR_CONVERT, film, "-o", out.Str(), "--no-pic", "--fits", "16"};
    argv.insert(argv.end(), args.begin(), args.end());
    return testing::RunChild(argv);
  }

  testing::ScopedConfigHome config_;
  testing::TempDir dir_;
};

// Checks the printed text first, which needs no outside tool, then reads the cards of each file
// back with astropy.
TEST_F(CaptureLogConvertTest, TheFilmsLogFillsTheCardsAndTheFrameTimes) {
  const std::string film = WriteSerFilm();
  testing::WriteFileBytes(dir_ / "2023-01-20-1323_1-U-R-Jup.txt", BytesOf(kFilmLog));
  testing::TempDir out;
  // The empty instrument makes room for the log's camera. Without this option INSTRUME would be
  // the program's default, as the folder test below shows.
  const ChildResult r = Convert(film, out, {"--precise-time", "--instrument", ""});
  ASSERT_EQ(r.ExitCode, 0) << r.Err;
  // The line breaks on both sides make this match a whole line of the output.
  EXPECT_NE(r.Out.find("\nJournal de capture : 2023-01-20-1323_1-U-R-Jup.txt\n"), std::string::npos) << r.Out;
  // Frame k at 13:23:45.125 + k x 1 s / 4.
  EXPECT_NE(r.Out.find("2023-01-20-1323_1-U-R-Jup_0005 2023-01-20 13:23:46 UTC"), std::string::npos) << r.Out;
  VANTELOR_POSIX_ONLY("the outside tools run on the build machine; ./test compares the Windows build's files with the Linux build's");
  // The skip leaves the test here, after the checks above have run.
  if (!testing::HasAstropy()) GTEST_SKIP() << "python3 with astropy is not installed";
  // Date=200123 read as ddMMyy is 20 January 2023. Five frames leave four gaps between Start and
  // End, so the step is 0.25 s; the third time equals the log's Mid(UT) and the fifth its End(UT).
  const char* const dates[] = {"2023-01-20T13:23:45.125", "2023-01-20T13:23:45.375", "2023-01-20T13:23:45.625",
                               "2023-01-20T13:23:45.875", "2023-01-20T13:23:46.125"};
  for (int k = 0; k < 5; ++k) {
    const std::string path = out / FitsName("i", k + 1);
    const testing::FitsRead fits = testing::ReadFitsWithAstropy(
        path, {"DATE-OBS", "DATE-END", "EXPTIME", "GAIN", "FILTER", "INSTRUME", "OBSERVER", "TELESCOP", "XBINNING",
               "YBINNING"});
    // Without cards the lookups below would find nothing, so the test stops here and names the
    // file.
    ASSERT_FALSE(fits.Cards.empty()) << path;
    EXPECT_EQ(fits.Cards.at("DATE-OBS"), dates[k]);
    // The log writes "10,50ms", with a decimal comma and in milliseconds; the card is in seconds.
    EXPECT_EQ(fits.Cards.at("EXPTIME"), "0.0105");
    // The log's "300 (50%)" loses its percentage.
    EXPECT_EQ(fits.Cards.at("GAIN"), "300");
    EXPECT_EQ(fits.Cards.at("FILTER"), "R");
    EXPECT_EQ(fits.Cards.at("INSTRUME"), "ZWO ASI224MC");
    // The accented letter of the log becomes a plain e, since FITS header text is limited to
    // ASCII.
    EXPECT_EQ(fits.Cards.at("OBSERVER"), "Anne Dupre");
    EXPECT_EQ(fits.Cards.at("TELESCOP"), "C8 2032mm");
    // "Binning=no" counts as 1 on both axes.
    EXPECT_EQ(fits.Cards.at("XBINNING"), "1");
    EXPECT_EQ(fits.Cards.at("YBINNING"), "1");
    EXPECT_EQ(testing::FitsVerifyProblems(path), "") << path;
  }
  // 45.125 s plus the exposure of 0.0105 s is 45.1355 s, which the card shows rounded up to the
  // millisecond.
  EXPECT_EQ(testing::ReadFitsWithAstropy(out / "i1.fit", {"DATE-END"}).Cards.at("DATE-END"), "2023-01-20T13:23:45.136");
}

// The keywords of a FITS file's primary header, in their order, up to END.
std::vector<std::string> HeaderKeywords(const std::string& path) {
  const std::vector<std::uint8_t> bytes = testing::ReadFileBytes(path);
  std::vector<std::string> keywords;
  // A header is a run of 80-byte cards with the keyword in the first 8 bytes. The bound keeps the
  // loop inside a file that has no END card.
  for (std::size_t at = 0; at + 80 <= bytes.size(); at += 80) {
    std::string keyword(bytes.begin() + static_cast<std::ptrdiff_t>(at), bytes.begin() + static_cast<std::ptrdiff_t>(at) + 8);
    // Cuts the padding: in "GAIN" and four spaces the last other character is at 3, so the erase
    // starts at 4. For a blank keyword the search gives npos, npos + 1 wraps to 0, and the whole
    // text goes.
    keyword.erase(keyword.find_last_not_of(' ') + 1);
    if (keyword == "END") break;
    keywords.push_back(keyword);
  }
  return keywords;
}

TEST_F(CaptureLogConvertTest, TheLogsCardsFollowTheTimeCardsAndTheChecksumsStayLast) {
  const std::string film = WriteSerFilm();
  testing::WriteFileBytes(dir_ / "2023-01-20-1323_1-U-R-Jup.txt", BytesOf(kFilmLog));
  testing::TempDir out;
  const ChildResult r = Convert(film, out, {"-q", "--precise-time", "--checksum"});
  ASSERT_EQ(r.ExitCode, 0) << r.Err;
  const std::string file = out / "i1.fit";
  const std::vector<std::string> keywords = HeaderKeywords(file);
  // A missing keyword gets the size of the list, a place behind the real ones, so it fails a
  // comparison in which it should come first.
  const auto place = [&](const char* keyword) {
    return std::find(keywords.begin(), keywords.end(), keyword) - keywords.begin();
  };
  // With fewer than two keywords, size() - 2 would wrap to a huge index.
  ASSERT_GE(keywords.size(), 2u);
  EXPECT_EQ(keywords[keywords.size() - 2], "DATASUM");
  EXPECT_EQ(keywords.back(), "CHECKSUM");
  // The log's exposure is the precise time's: EXPTIME and XPOSURE among the time cards, the log's own
  // cards after them.
  EXPECT_EQ(std::count(keywords.begin(), keywords.end(), "EXPTIME"), 1);
  // The log's cards run from GAIN to YBINNING; these three comparisons pin them between the time
  // cards and the checksums.
  EXPECT_LT(place("XPOSURE"), place("GAIN"));
  EXPECT_LT(place("GAIN"), place("FILTER"));
  EXPECT_LT(place("YBINNING"), place("DATASUM"));
  VANTELOR_POSIX_ONLY("the outside tools run on the build machine; ./test compares the Windows build's files with the Linux build's");
  if (!testing::HasAstropy()) GTEST_SKIP() << "python3 with astropy is not installed";
  EXPECT_EQ(testing::FitsVerifyProblems(file), "");
  const std::string scripts = std::string(VANTELOR_SOURCE_DIR) + "/tests/formats/";
  for (const char* script : {"check_fits_time.py", "check_fits_checksum.py"}) {
    // The command goes through a shell, so both paths are quoted.
    const testing::CommandResult check =
        testing::RunCommand("/usr/bin/python3 " + testing::ShellQuote(scripts + script) + " " + testing::ShellQuote(file));
    // Each script prints the path it was given and OK; the error output is shown when that does
    // not match.
    EXPECT_EQ(check.Out, file + " OK\n") << script << check.Err;
  }
  // XPOSURE carries the same 10.5 ms from the log as EXPTIME.
  EXPECT_EQ(testing::ReadFitsWithAstropy(file, {"EXPTIME", "XPOSURE"}).Cards.at("XPOSURE"), "0.0105");
}

TEST_F(CaptureLogConvertTest, TheCameraSettingsFillTheCardsAndTheFrameTimesOfAFolder) {
  const std::string film = WriteBmpFilm();
  // Named after the folder 23_59_59, which is how the log is matched to a film made of separate
  // images.
  testing::WriteFileBytes(dir_ / "23_59_59.CameraSettings.txt", BytesOf(kCameraSettings));
  testing::TempDir out;
  // No precise time: EXPTIME stands among the log's cards, DATE-OBS to the second.
  const ChildResult r = Convert(film, out, {"-q", "--observer", "Moi", "--telescope", "Lunette 80"});
  ASSERT_EQ(r.ExitCode, 0) << r.Err;
  VANTELOR_POSIX_ONLY("the outside tools run on the build machine; ./test compares the Windows build's files with the Linux build's");
  if (!testing::HasAstropy()) GTEST_SKIP() << "python3 with astropy is not installed";
  // From 23:59:59.9 to 00:00:00.2000001 over four frames: each second's text as the status shows it.
  const char* const dates[] = {"2023-01-20T23:59:59", "2023-01-21T00:00:00", "2023-01-21T00:00:00",
                               "2023-01-21T00:00:00"};
  // Four frames leave three gaps in 0.3000001 s, so the step is about 0.1 s: 59.9, 00.0, 00.1 and
  // 00.2. The seconds are cut, not rounded, so the first frame keeps 20 January while the others
  // fall after midnight.
  for (int k = 0; k < 4; ++k) {
    const std::string path = out / FitsName("i", k + 1);
    const testing::FitsRead fits =
        testing::ReadFitsWithAstropy(path, {"DATE-OBS", "EXPTIME", "GAIN", "OBSERVER", "TELESCOP", "INSTRUME",
                                            "XBINNING", "YBINNING"});
    ASSERT_FALSE(fits.Cards.empty()) << path;
    EXPECT_EQ(fits.Cards.at("DATE-OBS"), dates[k]) << path;
    // This log gives "12,5" without a unit; it counts as milliseconds.
    EXPECT_EQ(fits.Cards.at("EXPTIME"), "0.0125");
    EXPECT_EQ(fits.Cards.at("GAIN"), "250");
    // Typed texts win, and so does the instrument's default.
    EXPECT_EQ(fits.Cards.at("OBSERVER"), "Moi");
    EXPECT_EQ(fits.Cards.at("TELESCOP"), "Lunette 80");
    EXPECT_EQ(fits.Cards.at("INSTRUME"), "QuickCam");
    // One binning value in the log fills both axes.
    EXPECT_EQ(fits.Cards.at("XBINNING"), "2");
    EXPECT_EQ(fits.Cards.at("YBINNING"), "2");
    EXPECT_EQ(testing::FitsVerifyProblems(path), "") << path;
  }
  // The same frames to the millisecond.
  testing::TempDir precise;
  // A folder of its own, as the file names are the same as in the first run.
  ASSERT_EQ(Convert(film, precise, {"-q", "--precise-time"}).ExitCode, 0);
  const char* const preciseDates[] = {"2023-01-20T23:59:59.900", "2023-01-21T00:00:00.000",
                                      "2023-01-21T00:00:00.100", "2023-01-21T00:00:00.200"};
  for (int k = 0; k < 4; ++k) {
    const std::string path = precise / FitsName("i", k + 1);
    const testing::FitsRead fits = testing::ReadFitsWithAstropy(path, {"DATE-OBS", "EXPTIME", "DATE-END"});
    ASSERT_FALSE(fits.Cards.empty()) << path;
    EXPECT_EQ(fits.Cards.at("DATE-OBS"), preciseDates[k]) << path;
    EXPECT_EQ(fits.Cards.at("EXPTIME"), "0.0125");
  }
}

// Without a log, or with --no-capture-log, the files are those of a film without one; a typed time
// and exposure win over the log's.
TEST_F(CaptureLogConvertTest, TheLogIsOnlyReadWhereNothingElseSays) {
  const std::string film = WriteSerFilm();
  // Both runs below share these arguments and the same film file, so the log beside it and
  // --no-capture-log are what differs between them.
  const std::vector<std::string> args{"-q", "--precise-time", "--file-time"};
  testing::TempDir none;
  // Has to run before the log is written, to give the files of a film without one.
  ASSERT_EQ(Convert(film, none, args).ExitCode, 0);
  testing::WriteFileBytes(dir_ / "2023-01-20-1323_1-U-R-Jup.txt", BytesOf(kFilmLog));
  testing::TempDir off;
  std::vector<std::string> offArgs = args;
  offArgs.push_back("--no-capture-log");
  const ChildResult r = Convert(film, off, offArgs);
  ASSERT_EQ(r.ExitCode, 0) << r.Err;
  const std::vector<std::string> names = testing::NamesIn(none.Path());
  // Without this count, two empty folders would compare equal and the loop would check nothing.
  ASSERT_EQ(names.size(), 5u);
  ASSERT_EQ(testing::NamesIn(off.Path()), names);
  for (const std::string& name : names) {
    std::vector<std::uint8_t> a = testing::ReadFileBytes(none / name);
    std::vector<std::uint8_t> b = testing::ReadFileBytes(off / name);
    // DATE and the conversion stamp come from the clock.
    a.erase(a.begin() + 16 * 80, a.begin() + 19 * 80);
    // The same 240 bytes leave both copies: cards 17 to 19, bytes 1280 to 1519. A card added or
    // removed ahead of them shifts the clock's cards out of this range, and the range must follow.
    b.erase(b.begin() + 16 * 80, b.begin() + 19 * 80);
    EXPECT_EQ(a, b) << name;
  }

  VANTELOR_POSIX_ONLY("the outside tools run on the build machine; ./test compares the Windows build's files with the Linux build's");
  if (!testing::HasAstropy()) GTEST_SKIP() << "python3 with astropy is not installed";
  testing::TempDir typed;
  // The log is still beside the film here, so the typed time and exposure compete with its values.
  ASSERT_EQ(Convert(film, typed, {"-q", "--precise-time", "--obs-time", "2024-02-03T04:05:06", "--exposure", "0,25"})
                .ExitCode,
            0);
  const testing::FitsRead fits = testing::ReadFitsWithAstropy(typed / "i2.fit", {"DATE-OBS", "EXPTIME", "GAIN"});
  ASSERT_FALSE(fits.Cards.empty());
  // This is the second frame, yet it has the typed time itself: no interval was given to move it
  // on.
  EXPECT_EQ(fits.Cards.at("DATE-OBS"), "2024-02-03T04:05:06.000");
  EXPECT_EQ(fits.Cards.at("EXPTIME"), "0.25");
  // The gain was not typed and still comes from the log, so the choice is made value by value.
  EXPECT_EQ(fits.Cards.at("GAIN"), "300");
}

// Texts that neither the boxes nor the log give come from the SER file's own header, with a log or
// without one; the log's come before the header's.
TEST_F(CaptureLogConvertTest, TheSerHeaderComesAfterTheLog) {
  // Stands first because the checks of this test all read cards back with astropy.
  VANTELOR_POSIX_ONLY("the outside tools run on the build machine; ./test compares the Windows build's files with the Linux build's");
  if (!testing::HasAstropy()) GTEST_SKIP() << "python3 with astropy is not installed";
  testing::SerSpec layout;
  layout.Frames = {{5}};
  layout.Observer = "Jos\xE9";  // Windows-1252, as the header stores it
  layout.Telescope = "T200";
  const std::string film = dir_ / "moon.ser";
  testing::WriteFileBytes(film, testing::EncodeSer(layout));
  testing::TempDir without;
  // Runs before the log exists, so the texts can come from the SER header alone.
  ASSERT_EQ(Convert(film, without, {"-q"}).ExitCode, 0);
  const testing::FitsRead before = testing::ReadFitsWithAstropy(without / "i1.fit", {"OBSERVER", "TELESCOP"});
  ASSERT_FALSE(before.Cards.empty());
  // The header's accented letter becomes a plain e, as the log's does.
  EXPECT_EQ(before.Cards.at("OBSERVER"), "Jose");
  EXPECT_EQ(before.Cards.at("TELESCOP"), "T200");

  // This log has a telescope but no observer, which puts both outcomes in one run: the telescope
  // replaces the header's T200, and the observer falls back to the header.
  testing::WriteFileBytes(dir_ / "moon.txt", BytesOf("Scope=Dobson 300\nGain=12\n"));
  testing::TempDir with;
  ASSERT_EQ(Convert(film, with, {"-q"}).ExitCode, 0);
  const testing::FitsRead after = testing::ReadFitsWithAstropy(with / "i1.fit", {"OBSERVER", "TELESCOP", "GAIN"});
  ASSERT_FALSE(after.Cards.empty());
  EXPECT_EQ(after.Cards.at("OBSERVER"), "Jose");
  EXPECT_EQ(after.Cards.at("TELESCOP"), "Dobson 300");
  // The header gives no gain, so this card shows that the log was read.
  EXPECT_EQ(after.Cards.at("GAIN"), "12");
}

}  // namespace
}  // namespace vantelor
