/*
 * Runs whole conversions of small BMP films in temporary folders and checks what the run shows,
 * asks, writes and reports as its outcome. Most tests set the options, lay out frames and any
 * existing output files, queue the answers to the overwrite questions, then call RunConversion
 * with a host and writers that only record. The time stamp tests that read FITS cards, and the
 * tests of workers and stopping, use FileWriters instead and look at the files on disk. The worker
 * tests take a run on one thread as the reference for runs on several.
 */
#include "engine/conversion_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>

#include "engine/path_text.h"
#include "platform/dir_search.h"
#include "platform/errors.h"
#include "tests/support/bmp_writer.h"
#include "tests/support/file_times.h"
#include "tests/support/posix_only.h"
#include "tests/support/recording_host.h"
#include "tests/support/temp_dir.h"

namespace vantelor {
namespace {

using testing::RecordingHost;
using testing::kFilmFileTime;
using testing::RecordingWriters;
using testing::TempDir;

// The host, the frame state and the recording writers live as long as one test, so a second Run()
// in the same test adds to the questions and calls of the first. The recording writers put nothing
// in the output folder: a file that the run should find there has to be planted.
class ConversionRunTest : public ::testing::Test {
 protected:
  void AddFrame(const std::string& name, int width = 4, int height = 3) {
    const std::string path = film_ / name;
    testing::WriteFileBytes(path, testing::EncodeBmp24(width, height, [](int x, int y) {
                              return Colour{static_cast<std::uint8_t>(x * 10), static_cast<std::uint8_t>(y * 10), 5};
                            }));
    // A fixed last-write time makes the dates in status lines and writer calls predictable, since
    // without a typed time they come from the file.
    testing::SetLastWriteTime(path, kFilmFileTime);
  }
  // An 8-bit frame with an all-zero palette, for tests that look at the format only. Its file time
  // is left as written, so its status line can't be compared with a fixed text.
  void AddFrame8(const std::string& name) {
    testing::BmpSpec spec;
    spec.BitCount = 8;
    spec.Width = 2;
    spec.Height = 2;
    spec.Palette.assign(256, PaletteEntry{});
    testing::WriteFileBytes(film_ / name, testing::EncodeBmp(spec, [](int x, int) { return x; }));
  }
  RunOutcome Run() { return RunConversion(options_, frame_, host_, writers_); }
  std::vector<std::string> Ops() const {
    std::vector<std::string> ops;
    // Path and number are joined because the layer writers get them apart ("i" and "007"), while
    // the other writers get the number already in the path and an empty NumberText. Both kinds
    // then read alike in the expected lists.
    for (const auto& call : writers_.Calls) ops.push_back(call.Op + " " + call.Path + call.NumberText);
    return ops;
  }

  void SetUp() override {
    options_.FilmFolder = film_.Str();
    options_.OutputFolder = out_.Str();
  }

  TempDir film_;
  TempDir out_;
  ConversionOptions options_;
  FrameState frame_;
  RecordingHost host_;
  RecordingWriters writers_;
};

// The order is by name without regard to case, character by character and not by number: img1,
// IMG10, img2. The file with another prefix and the one with another extension are neither counted
// nor converted.
TEST_F(ConversionRunTest, ConvertsEveryFrameInSearchOrderWithItsStatusAndProgress) {
  AddFrame("img2.bmp");
  AddFrame("IMG10.bmp");
  AddFrame("img1.bmp");
  AddFrame("other.bmp");
  AddFrame("img3.txt");
  options_.OutputPrefix = "i";
  options_.FitsOutput = true;

  EXPECT_EQ(Run(), RunOutcome::Completed);

  const std::string o = out_.Str() + kPathSeparator + "i";
  EXPECT_EQ(Ops(), (std::vector<std::string>{"WritePic " + o + "1", "WriteFits " + o + "1", "WritePic " + o + "10",
                                             "WriteFits " + o + "10", "WritePic " + o + "2", "WriteFits " + o + "2"}));
  // Each frame makes two calls here, PIC then FITS, so index 2 is the PIC of the second frame.
  EXPECT_EQ(writers_.Calls[2].FramePath, film_ / "IMG10.bmp");
  EXPECT_EQ(writers_.Calls[0].DateText, "2001-03-04");
  EXPECT_EQ(writers_.Calls[0].TimeText, "21:05:12");
  EXPECT_EQ(writers_.Calls[0].Width, 4);
  EXPECT_EQ(host_.Statuses, (std::vector<std::string>{"Il y a 3 images dans le film Format: 24 bits",
                                                      "img1.bmp 2001-03-04 21:05:12 UTC Format: 24 bits",
                                                      "IMG10.bmp 2001-03-04 21:05:12 UTC Format: 24 bits",
                                                      "img2.bmp 2001-03-04 21:05:12 UTC Format: 24 bits",
                                                      "Convertion terminée."}));
  EXPECT_EQ(host_.ProgressMax, 3);
  // Progress starts at 0 and moves on once after each frame, so three frames give four values.
  EXPECT_EQ(host_.Progress, (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(host_.Repaints, 3);
  EXPECT_EQ(host_.PreviewSizes.front(), (std::pair<int, int>{320, 240}));
}

// A frame whose file time no output can hold (2300) is refused before its status line, naming it;
// the frames before it are written.
TEST_F(ConversionRunTest, AFileTimeOutsideTheSpanOfOurTimesIsAnErrorNamingTheFrame) {
  VANTELOR_POSIX_ONLY("a file time of 2300 on the build machine's file system");
  AddFrame("img1.bmp");
  AddFrame("img2.bmp");
  // In nanoseconds since 1970 this time is about 1.04e19, past the 9.22e18 that a signed 64-bit
  // count can hold.
  testing::SetLastWriteTime(film_ / "img2.bmp", 10'413'792'000);  // 2300-01-01
  try {
    Run();
    ADD_FAILURE() << "a time of 2300 was taken";
  } catch (const Error& e) {
    EXPECT_EQ(std::string(e.what()), "date d'enregistrement hors des dates acceptées (de 1678-01-01 à 2261-12-31)");
    EXPECT_EQ(e.Path(), AddBackslash(film_.Str()) + "img2.bmp");
  }
  // One call proves both halves of the rule: frame 1 was written before the bad time was met, and
  // nothing was written for frame 2.
  EXPECT_EQ(Ops(), std::vector<std::string>{"WritePic " + AddBackslash(out_.Str()) + "i1"});
}

TEST_F(ConversionRunTest, LayerModeHandsTheNumberApartAndFixedWidthPads) {
  AddFrame("img7.bmp");
  options_.ColourMode = 2;
  options_.FitsOutput = true;
  options_.FixedWidth = true;
  options_.NumberWidth = 3;
  EXPECT_EQ(Run(), RunOutcome::Completed);
  const std::string o = out_.Str() + kPathSeparator + "i";
  // The layer writers are called once per frame and file type, not once per colour; the number
  // stays apart so that a layer letter can go before it, as in i_r1.pic.
  EXPECT_EQ(Ops(), (std::vector<std::string>{"WritePicLayers " + o + "007", "WriteFitsLayers " + o + "007"}));
  EXPECT_EQ(writers_.Calls[0].NumberText, "007");
}

TEST_F(ConversionRunTest, NoToThePicQuestionStopsBeforeThatFramesFits) {
  AddFrame("img1.bmp");
  AddFrame("img2.bmp");
  options_.FitsOutput = true;
  // Only the PIC of frame 2 exists, so frame 1 passes without a question. After No the FITS of
  // frame 2 isn't written either, and progress stays at 1 because that frame was not finished.
  testing::WriteFileBytes(out_ / "i2.pic", {1});
  host_.Answers = {OverwriteAnswer::No};

  EXPECT_EQ(Run(), RunOutcome::Interrupted);
  EXPECT_EQ(host_.Questions, (std::vector<std::string>{out_ / "i2.pic"}));
  EXPECT_EQ(writers_.Calls.size(), 2u);  // frame 1 only
  EXPECT_EQ(host_.Status, "Convertion interrompue.");
  EXPECT_EQ(host_.Progress, (std::vector<int>{0, 1}));
}

TEST_F(ConversionRunTest, AllStopsTheQuestionsForTheRestOfTheRunOnly) {
  AddFrame("img1.bmp");
  AddFrame("img2.bmp");
  options_.FitsOutput = true;
  for (const char* name : {"i1.pic", "i1.fit", "i2.pic"}) testing::WriteFileBytes(out_ / name, {1});
  // Three of the four outputs exist, but the answer to the first question covers the other two.
  host_.Answers = {OverwriteAnswer::All};
  EXPECT_EQ(Run(), RunOutcome::Completed);
  EXPECT_EQ(host_.Questions.size(), 1u);
  EXPECT_EQ(writers_.Calls.size(), 4u);

  // The planted files are still there, so a run that has forgotten All asks three more times: 1 +
  // 3 = 4 questions in the host's running list.
  host_.Answers = {OverwriteAnswer::Yes, OverwriteAnswer::Yes, OverwriteAnswer::Yes};
  EXPECT_EQ(Run(), RunOutcome::Completed);
  EXPECT_EQ(host_.Questions.size(), 4u);
}

TEST_F(ConversionRunTest, SkipKeepsThatFramesFilesAndGoesOn) {
  AddFrame("img1.bmp");
  AddFrame("img2.bmp");
  options_.FitsOutput = true;
  testing::WriteFileBytes(out_ / "i1.pic", {1});
  // Skip is given for the PIC but holds for the whole frame: i1.fit isn't written although no such
  // file exists. The skipped frame still counts in the progress.
  host_.Answers = {OverwriteAnswer::Skip};
  EXPECT_EQ(Run(), RunOutcome::Completed);
  const std::string o = out_.Str() + kPathSeparator + "i";
  EXPECT_EQ(Ops(), (std::vector<std::string>{"WritePic " + o + "2", "WriteFits " + o + "2"}));
  EXPECT_EQ(host_.Progress, (std::vector<int>{0, 1, 2}));
}

TEST_F(ConversionRunTest, SeparationRefusesAFirstFrameThatIsNot24Or32Bits) {
  // The first frame alone decides whether separation is allowed, so the run is refused before any
  // writing, even though the second frame has 24 bits.
  AddFrame8("img1.bmp");
  AddFrame("img2.bmp");
  options_.ColourMode = 2;
  EXPECT_EQ(Run(), RunOutcome::Refused);
  EXPECT_EQ(host_.Messages, (std::vector<std::string>{
                                "Le format de l'image doit etre 24 ou 32 bits pour permettre la séparation des couleurs"}));
  EXPECT_TRUE(writers_.Calls.empty());
}

TEST_F(ConversionRunTest, LaterFramesAreConvertedToAFormatTheModeReads) {
  AddFrame("img1.bmp");
  AddFrame8("img2.bmp");
  options_.ColourMode = 2;
  EXPECT_EQ(Run(), RunOutcome::Completed);
  ASSERT_EQ(writers_.Calls.size(), 2u);
  // The check on the first frame isn't repeated: a later 8-bit frame is converted to 32 bits, so
  // the layer writer gets pixels it can split.
  EXPECT_EQ(writers_.Calls[1].Format, FrameFormat::Bit32);
}

TEST_F(ConversionRunTest, NoColourModeCallsNoWriter) {
  AddFrame("img1.bmp");
  // With -1 no mode is chosen; the run still goes through the film and completes, but hands
  // nothing to the writers.
  options_.ColourMode = -1;
  EXPECT_EQ(Run(), RunOutcome::Completed);
  EXPECT_TRUE(writers_.Calls.empty());
}

TEST_F(ConversionRunTest, EmptyFilmEndsAtOnce) {
  EXPECT_EQ(Run(), RunOutcome::Completed);
  // With no first frame to read a format from, the count line says 32 bits. An empty film is a
  // completed run, not a refusal.
  EXPECT_EQ(host_.Statuses.front(), "Il y a 0 images dans le film Format: 32 bits");
  EXPECT_EQ(host_.Status, "Convertion terminée.");
  EXPECT_GE(host_.PreviewClears, 1);
  EXPECT_TRUE(writers_.Calls.empty());
}

TEST_F(ConversionRunTest, ScanTakesThePrefixAsTypedWhileTheRunTrimsIt) {
  AddFrame("img1.bmp");
  AddFrame("img2.bmp");
  // The trailing space matters to the scan that counts the frames, which finds none, but not to
  // the loop that converts them. The progress maximum is therefore 0 while two frames are written.
  options_.InputPrefix = "img ";
  EXPECT_EQ(Run(), RunOutcome::Completed);
  EXPECT_EQ(host_.Statuses.front(), "Il y a 0 images dans le film Format: 32 bits");
  EXPECT_EQ(host_.ProgressMax, 0);
  EXPECT_EQ(writers_.Calls.size(), 2u);
}

TEST_F(ConversionRunTest, BrokenFrameStopsTheRunWithTheBitmapError) {
  AddFrame("img1.bmp");
  // Four bytes end inside the BMP file header, so loading fails. The error leaves the run: frame 1
  // stays written, frame 2 gets no status line and frame 3 is never reached.
  testing::WriteFileBytes(film_ / "img2.bmp", {'B', 'M', 0, 0});
  AddFrame("img3.bmp");
  try {
    Run();
    FAIL() << "no error";
  } catch (const BitmapError& e) {
    EXPECT_STREQ(e.what(), "Bitmap image is not valid");
  }
  EXPECT_EQ(writers_.Calls.size(), 1u);
  EXPECT_EQ(host_.Status.rfind("img2.bmp 2001", 0), std::string::npos);
}

TEST_F(ConversionRunTest, EmptyOutputFolderNamesFilesAtTheRoot) {
  AddFrame("img1.bmp");
  options_.OutputFolder = "";
  Run();
  ASSERT_EQ(writers_.Calls.size(), 1u);
  // The separator is added even to an empty folder, so the path begins with it.
  EXPECT_EQ(writers_.Calls[0].Path, std::string(1, kPathSeparator) + "i1");
}

TEST_F(ConversionRunTest, KeepNameMapsTwoFramesToOneOutputAndAsksBeforeTheSecond) {
  AddFrame("a.1.bmp");
  AddFrame("a.2.bmp");
  options_.InputPrefix = "a";
  options_.KeepFrameName = true;
  // The recording writer leaves no file, so plant the first frame's output.
  testing::WriteFileBytes(out_ / "a.pic", {1});
  // Both frames reduce to the name "a" and so to a.pic. Each output is checked just before its own
  // write, hence the same question twice.
  host_.Answers = {OverwriteAnswer::Yes, OverwriteAnswer::Yes};
  Run();
  EXPECT_EQ(host_.Questions, (std::vector<std::string>{out_ / "a.pic", out_ / "a.pic"}));
  EXPECT_EQ(Ops(), (std::vector<std::string>{"WritePic " + out_.Str() + kPathSeparator + "a", "WritePic " + out_.Str() + kPathSeparator + "a"}));
}

// --- Time stamps ------------------------------------------------------------------------------------

// The card of a FITS file that begins with `keyword`, or "" when there is none.
std::string CardOf(const std::string& file, const std::string& keyword) {
  const std::vector<std::uint8_t> bytes = testing::ReadFileBytes(file);
  // FITS headers are made of 80-byte cards in blocks of 2880 bytes, 36 cards to a block. Only the
  // first block is searched, so a keyword beyond it would come back as "".
  for (std::size_t at = 0; at + 80 <= bytes.size() && at < 2880; at += 80) {
    const std::string card(bytes.begin() + static_cast<long>(at), bytes.begin() + static_cast<long>(at + 80));
    if (card.rfind(keyword, 0) == 0) return card.substr(0, card.find_last_not_of(' ') + 1);
  }
  return "";
}

TEST_F(ConversionRunTest, FileTimeRoundsToTheNearestMillisecondBeforeItsSecondIsTaken) {
  AddFrame("img1.bmp");
  AddFrame("img2.bmp");
  AddFrame("img3.bmp");
  testing::SetLastWriteTimeUtf8(film_ / "img1.bmp", kFilmFileTime, 999'500'000);  // 12.9995 s
  testing::SetLastWriteTimeUtf8(film_ / "img2.bmp", kFilmFileTime, 999'400'000);  // 12.9994 s
  testing::SetLastWriteTimeUtf8(film_ / "img3.bmp", 978307199, 999'900'000);  // 2000-12-31 23:59:59.9999
  EXPECT_EQ(Run(), RunOutcome::Completed);
  EXPECT_EQ(host_.Statuses, (std::vector<std::string>{"Il y a 3 images dans le film Format: 24 bits",
                                                      "img1.bmp 2001-03-04 21:05:13 UTC Format: 24 bits",
                                                      "img2.bmp 2001-03-04 21:05:12 UTC Format: 24 bits",
                                                      "img3.bmp 2001-01-01 00:00:00 UTC Format: 24 bits",
                                                      "Convertion terminée."}));
  EXPECT_EQ(writers_.Calls[0].TimeText, "21:05:13");
  EXPECT_EQ(writers_.Calls[2].DateText, "2001-01-01");
}

TEST_F(ConversionRunTest, TypedTimeStepsByTheIntervalFromFrameToFrame) {
  for (const char* name : {"img1.bmp", "img2.bmp", "img3.bmp", "img4.bmp"}) AddFrame(name);
  options_.ManualObsTime = true;
  // The day comes from ManualDate and the clock time from ManualTime; the 1899 date in the latter
  // doesn't reach the stamps.
  options_.ManualDate = EncodeDateTime({2024, 12, 31, 0, 0, 0, 0});
  options_.ManualTime = EncodeDateTime({1899, 12, 30, 23, 59, 59, 0});
  // At half a second per frame the four frames lie at 59.0, 59.5, 60.0 and 60.5 s. The texts drop
  // the fraction, so they change only at the third frame, which also crosses into the new year.
  options_.Interval = RationalSeconds{1, 2};
  options_.FitsOutput = true;
  EXPECT_EQ(Run(), RunOutcome::Completed);
  std::vector<std::string> stamps;
  for (const auto& call : writers_.Calls) stamps.push_back(call.Op + " " + call.DateText + " " + call.TimeText);
  // PIC and FITS of one frame share its stamp; frame 2 (from 0) lies a second after the typed time.
  EXPECT_EQ(stamps, (std::vector<std::string>{
                        "WritePic 2024-12-31 23:59:59", "WriteFits 2024-12-31 23:59:59", "WritePic 2024-12-31 23:59:59",
                        "WriteFits 2024-12-31 23:59:59", "WritePic 2025-01-01 00:00:00", "WriteFits 2025-01-01 00:00:00",
                        "WritePic 2025-01-01 00:00:00", "WriteFits 2025-01-01 00:00:00"}));
}

TEST_F(ConversionRunTest, PreciseTimeWritesEachFramesMillisecondsIntoItsFitsFile) {
  AddFrame("img1.bmp");
  AddFrame("img2.bmp");
  testing::SetLastWriteTimeUtf8(film_ / "img1.bmp", kFilmFileTime, 345'600'000);
  testing::SetLastWriteTimeUtf8(film_ / "img2.bmp", kFilmFileTime, 999'700'000);
  options_.FitsOutput = true;
  options_.PreciseTime = true;
  options_.Exposure = RationalSeconds{1, 25};
  FileWriters files;
  EXPECT_EQ(RunConversion(options_, frame_, host_, files), RunOutcome::Completed);
  const std::string i1 = out_ / "i1.fit";
  const std::string i2 = out_ / "i2.fit";
  // 345.6 ms rounds to 346, and the exposure of 1/25 s adds 40 ms for the end at 386. The time of
  // img2, 999.7 ms, rounds up to the next second, and its COMMENT card must show that same second.
  EXPECT_EQ(CardOf(i1, "DATE-OBS"), "DATE-OBS= '2001-03-04T21:05:12.346' / start of observation, UTC");
  // Several cards may begin with COMMENT; the 2 that starts the year picks the one with the date.
  EXPECT_EQ(CardOf(i1, "COMMENT  2"), "COMMENT  2001-03-04 21:05:12 UTC");
  EXPECT_EQ(CardOf(i1, "DATE-END"), "DATE-END= '2001-03-04T21:05:12.386' / end of observation, UTC");
  EXPECT_EQ(CardOf(i1, "EXPTIME"), "EXPTIME =                 0.04 / [s] exposure time");
  EXPECT_EQ(CardOf(i2, "DATE-OBS"), "DATE-OBS= '2001-03-04T21:05:13.000' / start of observation, UTC");
  EXPECT_EQ(CardOf(i2, "COMMENT  2"), "COMMENT  2001-03-04 21:05:13 UTC");
}

TEST_F(ConversionRunTest, TypedTimeWithIntervalGivesExactMillisecondsInPreciseFiles) {
  for (const char* name : {"img1.bmp", "img2.bmp", "img3.bmp"}) AddFrame(name);
  options_.ManualObsTime = true;
  options_.ManualDate = EncodeDateTime({2024, 3, 9, 0, 0, 0, 0});
  options_.ManualTime = EncodeDateTime({1899, 12, 30, 21, 5, 7, 0});
  // Frame times are 0, 33.33 and 66.67 ms, written as 000, 033 and 067. Adding up a rounded step
  // of 33 ms would give 066 for the third, so the fraction has to be kept until the end.
  options_.Interval = RationalSeconds{1, 30};
  options_.FitsOutput = true;
  options_.PicOutput = false;
  options_.PreciseTime = true;
  FileWriters files;
  EXPECT_EQ(RunConversion(options_, frame_, host_, files), RunOutcome::Completed);
  EXPECT_EQ(CardOf(out_ / "i1.fit", "DATE-OBS"), "DATE-OBS= '2024-03-09T21:05:07.000' / start of observation, UTC");
  EXPECT_EQ(CardOf(out_ / "i2.fit", "DATE-OBS"), "DATE-OBS= '2024-03-09T21:05:07.033' / start of observation, UTC");
  EXPECT_EQ(CardOf(out_ / "i3.fit", "DATE-OBS"), "DATE-OBS= '2024-03-09T21:05:07.067' / start of observation, UTC");
  // No exposure typed: no EXPTIME and no end.
  EXPECT_EQ(CardOf(out_ / "i1.fit", "EXPTIME"), "");
  EXPECT_EQ(CardOf(out_ / "i1.fit", "DATE-END"), "");
  EXPECT_EQ(CardOf(out_ / "i1.fit", "TIMESYS"), "TIMESYS = 'UTC'                / time scale of the dates");
}

// --- Frames on workers --------------------------------------------------------------------------------

// What a run showed and left on disk, to be compared between job counts.
struct RunRecord {
  std::vector<std::string> Statuses;
  std::vector<int> Progress;
  std::vector<std::string> Questions;
  std::string Error;
  // A run that throws leaves this value as it is, so Error must be compared too to tell a failure
  // from a refusal.
  RunOutcome Outcome = RunOutcome::Refused;
  std::map<std::string, std::vector<std::uint8_t>> Files;
};

class ConversionRunJobsTest : public ConversionRunTest {
 protected:
  // Each call starts from an emptied output folder holding only the files in `before`, with a
  // fresh host, writers and frame state, so nothing carries over from the last run. The answers
  // come by value because they are handed over to the host, and the caller needs them again for
  // the next job count.
  RunRecord RunWith(int jobs, OverwritePolicy existing, const std::map<std::string, std::vector<std::uint8_t>>& before,
                    std::deque<OverwriteAnswer> answers) {
    for (const auto& entry : std::filesystem::directory_iterator(out_.Path())) std::filesystem::remove(entry.path());
    for (const auto& [name, bytes] : before) testing::WriteFileBytes(out_ / name, bytes);
    RecordingHost host;
    host.Answers = std::move(answers);
    FileWriters writers;
    FrameState frame;
    RunRecord record;
    try {
      // The fixed time keeps the current time out of the run, so files from runs made at different
      // moments can be compared byte for byte.
      record.Outcome = RunConversion(options_, frame, host, writers, RunControl{jobs, existing},
                                     [] { return CivilTime{2024, 5, 6, 7, 8, 9, 0}; });
    } catch (const Error& e) {
      record.Error = e.what();
    }
    // Copied after the catch, so that a failed run also records what it showed before the error.
    record.Statuses = host.Statuses;
    record.Progress = host.Progress;
    record.Questions = host.Questions;
    for (const auto& entry : std::filesystem::directory_iterator(out_.Path())) {
      record.Files[Utf8FromPath(entry.path().filename())] = testing::ReadFileBytes(Utf8FromPath(entry.path()));
    }
    return record;
  }
};

TEST_F(ConversionRunJobsTest, WorkersShowAskAndLeaveWhatOneThreadDoes) {
  // Widths run from 4 to 12, one for each frame, so output written under another frame's number
  // would differ in its bytes.
  for (int i = 1; i <= 9; ++i) AddFrame("img" + std::to_string(i) + ".bmp", 3 + i, 2);
  options_.FitsOutput = true;
  options_.FitsDepth = 16;
  const std::vector<std::uint8_t> old{1, 2};
  struct Case {
    const char* What;
    int Mode;
    OverwritePolicy Existing;
    std::map<std::string, std::vector<std::uint8_t>> Before;
    std::deque<OverwriteAnswer> Answers;
    bool BreakFrame5;
  };
  // In "Yes then No" the run replaces i2.fit and stops at i4.pic, so i7.pic never comes up. The
  // layer cases plant a single colour file of a frame, as in i_g3.pic, to bring the policy into
  // play for that frame.
  const Case cases[] = {
      {"nothing there", 1, OverwritePolicy::Ask, {}, {}, false},
      {"Yes then No", 1, OverwritePolicy::Ask, {{"i2.fit", old}, {"i4.pic", old}, {"i7.pic", old}},
       {OverwriteAnswer::Yes, OverwriteAnswer::No}, false},
      {"All", 2, OverwritePolicy::Ask, {{"i_r3.pic", old}, {"i_r8.fit", old}}, {OverwriteAnswer::All}, false},
      {"replace", 1, OverwritePolicy::All, {{"i2.fit", old}, {"i7.pic", old}}, {}, false},
      {"keep", 2, OverwritePolicy::Skip, {{"i_g3.pic", old}, {"i_b6.fit", old}}, {}, false},
      {"refuse", 0, OverwritePolicy::Never, {{"i6.fit", old}}, {}, false},
      {"a broken frame", 1, OverwritePolicy::Ask, {}, {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    options_.ColourMode = c.Mode;
    if (c.BreakFrame5) testing::WriteFileBytes(film_ / "img5.bmp", {'B', 'M'});
    // The run on one thread is the measure: every record with more jobs must equal it, down to the
    // bytes of the files left behind.
    const RunRecord one = RunWith(1, c.Existing, c.Before, c.Answers);
    // Frames that need no question are renamed by the workers, released in film order.
    for (const int jobs : {4, 8}) {
      SCOPED_TRACE(jobs);
      const RunRecord many = RunWith(jobs, c.Existing, c.Before, c.Answers);
      EXPECT_EQ(many.Statuses, one.Statuses);
      EXPECT_EQ(many.Progress, one.Progress);
      EXPECT_EQ(many.Questions, one.Questions);
      EXPECT_EQ(many.Error, one.Error);
      EXPECT_EQ(many.Outcome, one.Outcome);
      EXPECT_EQ(many.Files, one.Files);
    }
    // Puts frame 5 back with its own width, 3 + 5 = 8, so that a case added after this one starts
    // from a whole film.
    if (c.BreakFrame5) AddFrame("img5.bmp", 8, 2);
    // Only the broken frame may end in an exception; refusing to overwrite is told by the outcome.
    EXPECT_EQ(one.Error.empty(), !c.BreakFrame5);
  }
}

TEST_F(ConversionRunJobsTest, AStopAskedDuringAFrameEndsTheRunAfterItWithEveryFileWhole) {
  // All frames have the same size here, so the PIC files of frames 1 and 3 can be compared by
  // length below.
  for (int i = 1; i <= 9; ++i) AddFrame("img" + std::to_string(i) + ".bmp", 5, 2);
  options_.FitsOutput = true;
  options_.SerOutput = true;
  // The stop comes while frame 3 is in hand: when its status line is shown.
  class StoppingHost : public RecordingHost {
   public:
    // The host keeps a reference, so the flag must outlive it; it is atomic because the run may
    // read it from other threads.
    explicit StoppingHost(std::atomic<bool>& stop) : stop_(stop) {}
    void SetStatus(const std::string& text) override {
      RecordingHost::SetStatus(text);
      if (text.starts_with("img3.bmp")) stop_ = true;
    }

   private:
    std::atomic<bool>& stop_;
  };
  // Under `all` the workers rename the frames released to them: the stop holds as on one thread.
  for (const auto& [jobs, policy] : {std::pair{1, OverwritePolicy::Ask}, std::pair{4, OverwritePolicy::Ask},
                                     std::pair{1, OverwritePolicy::All}, std::pair{8, OverwritePolicy::All}}) {
    SCOPED_TRACE(std::to_string(jobs) + (policy == OverwritePolicy::All ? " jobs, all" : " jobs, ask"));
    for (const auto& entry : std::filesystem::directory_iterator(out_.Path())) std::filesystem::remove(entry.path());
    // A new flag for each pass, as nothing sets it back to false once the host has raised it.
    std::atomic<bool> stop = false;
    StoppingHost host(stop);
    FileWriters writers;
    FrameState frame;
    RunControl control;
    control.Jobs = jobs;
    control.Overwrite = policy;
    control.Stop = &stop;
    EXPECT_EQ(RunConversion(options_, frame, host, writers, control), RunOutcome::Interrupted);
    EXPECT_EQ(host.Status, "Convertion interrompue.");
    // The stop is raised when frame 3 is announced, yet progress reaches 3: the frame in hand is
    // finished before the run ends.
    EXPECT_EQ(host.Progress, (std::vector<int>{0, 1, 2, 3}));
    // The frames done are whole; no later frame, no SER file and no temporary is left.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(out_.Path())) {
      names.push_back(Utf8FromPath(entry.path().filename()));
    }
    // Directory iteration has no fixed order, so the names are sorted before the comparison.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"i1.fit", "i1.pic", "i2.fit", "i2.pic", "i3.fit", "i3.pic"}));
    EXPECT_EQ(std::filesystem::file_size(out_ / "i3.pic"), std::filesystem::file_size(out_ / "i1.pic"));
  }
}

}  // namespace
}  // namespace vantelor
