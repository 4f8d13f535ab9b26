// The table of film kinds: which kind a path is, what is refused before it is opened, and a kind
// added to the table read by the run, the dry run and eight workers like the built-in ones.
#include "engine/film_kinds.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "cli/dry_run_writers.h"
#include "engine/conversion_run.h"
#include "frames/preview_size.h"
#include "platform/errors.h"
#include "tests/support/bmp_writer.h"
#include "tests/support/live_hold.h"
#include "tests/support/posix_only.h"
#include "tests/support/recording_host.h"
#include "tests/support/ser_bytes.h"
#include "tests/support/temp_dir.h"

namespace vantelor {
namespace {

using testing::RecordingHost;
using testing::TempDir;

TEST(FilmKindsTest, PathIsClaimedByWhatItIsAndItsExtension) {
  TempDir film;
  testing::SerSpec ser;
  ser.Width = 1;
  ser.Height = 1;
  ser.Frames = {{1}};
  testing::WriteFileBytes(film / "a.SeR", testing::EncodeSer(ser));
  // One byte is no AVI, yet the path is expected to be claimed as one: KindOf goes by the
  // extension, in any letter case, and leaves the content to Open.
  testing::WriteFileBytes(film / "b.AvI", {1});
  testing::WriteFileBytes(film / "notes.txt", {1, 2, 3});
  std::filesystem::create_directory(film.Path() / "folder.ser");
  std::filesystem::create_directory(film.Path() / "folder.avi");
  const FilmKinds& kinds = FilmKinds::Standard();
  struct Case {
    std::string Path;
    const char* Kind;  // null: no kind claims it
  };
  // The extension counts for an existing file only. A folder named folder.ser and a path that does
  // not exist both fall to BMP, while an existing file with an unknown extension gets no kind.
  const Case cases[] = {{film / "a.SeR", "SER"},         {film / "folder.ser", "BMP"}, {film / "missing.ser", "BMP"},
                        {film.Str(), "BMP"},              {film / "notes.txt", nullptr}, {film / "b.AvI", "AVI"},
                        {film / "folder.avi", "BMP"},    {film / "missing.avi", "BMP"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Path);
    const FilmKind* kind = kinds.KindOf(c.Path);
    ASSERT_EQ(kind != nullptr, c.Kind != nullptr);
    if (kind) {
      EXPECT_EQ(kind->Name, c.Kind);
    }
  }
  EXPECT_TRUE(kinds.IsFilm(film / "a.SeR"));
  EXPECT_TRUE(kinds.IsFilm(film.Str()));
  // KindOf answers BMP for this missing path, so a non-null kind is not enough to make a path a
  // film.
  EXPECT_FALSE(kinds.IsFilm(film / "missing.ser"));
  EXPECT_FALSE(kinds.IsFilm(film / "notes.txt"));
}

TEST(FilmKindsTest, SerNamedFileThatIsNoSerIsRefusedAsSuch) {
  TempDir film;
  // 200 bytes is longer than the 178-byte SER header, so the refusal comes from the signature and
  // not from a short file.
  testing::WriteFileBytes(film / "fake.ser", std::vector<std::uint8_t>(200, 'x'));
  ConversionOptions options;
  options.FilmFolder = film / "fake.ser";
  try {
    FilmKinds::Standard().Open(options, {});
    FAIL() << "opened";
  } catch (const SerError& e) {
    EXPECT_EQ(std::string(e.what()), "Fichier SER non valide : l'en-tête ne commence pas par LUCAM-RECORDER");
  }
}

TEST(FilmKindsTest, AviNamedFileThatIsNoAviIsRefusedAsSuch) {
  TempDir film;
  testing::WriteFileBytes(film / "fake.avi", std::vector<std::uint8_t>(200, 'x'));
  ConversionOptions options;
  options.FilmFolder = film / "fake.avi";
  try {
    FilmKinds::Standard().Open(options, {});
    // Reached only if Open returns. An exception of another type would pass the handler below and
    // fail the test as well.
    FAIL() << "opened";
  } catch (const AviError& e) {
    EXPECT_EQ(std::string(e.what()), "Fichier AVI non valide : ce n'est pas un fichier RIFF AVI");
  }
}

TEST(FilmKindsTest, FifoIsRefusedBeforeItIsOpened) {
  VANTELOR_POSIX_ONLY("FIFOs");
  TempDir film;
  // Opening a FIFO with no writer would block the run for good.
  for (const char* name : {"film.ser", "film.avi", "film"}) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(testing::MakeFifo(film / name));
    ConversionOptions options;
    options.FilmFolder = film / name;
    EXPECT_EQ(FilmKinds::Standard().KindOf(options.FilmFolder), nullptr);
    EXPECT_THROW(FilmKinds::Standard().Open(options, {}), FilmError);
    FrameState frame;
    RecordingHost host;
    testing::RecordingWriters writers;
    // The run must refuse the path by itself, since it is called here without a prior KindOf or
    // Open.
    EXPECT_THROW(RunConversion(options, frame, host, writers), FilmError);
  }
}

// A film kind of our own: a ".fake" file whose one byte is the frame count, frame k a 4 x 3 grey
// picture of level 10 k.
class FakeFilm : public FrameSource {
 public:
  // The byte is read once as an int, so the {5} written by SetUp gives five frames. Path and count
  // stay unchanged afterwards, which lets several workers call the const methods on one film.
  explicit FakeFilm(const std::string& path) : path_(path) {
    std::ifstream in(path, std::ios::binary);
    count_ = in.get();
  }
  int FrameCount() const override { return count_; }
  std::string FrameName(int k) const override { return "f" + std::to_string(k + 1); }
  // Frames are one second apart, starting at 2001-03-04 21:05:12 UTC. Index 2, named f3, is
  // therefore at 21:05:14, the time the run test expects in its status.
  UnixNanos RecordedTime(int k) const override { return 983739912'000'000'000 + k * 1'000'000'000LL; }
  void LoadFrame(int k, FrameState& frame, int) const override {
    // k counts from 0 here, so the first frame has level 10 and the fifth 50. The cast holds the
    // level up to 25 frames.
    const auto level = static_cast<std::uint8_t>(10 * (k + 1));
    // Clears whatever an earlier frame left in a reused state before the fields are filled.
    frame = FrameState{};
    frame.CurrentFramePath = path_;
    frame.CurrentFrame.LoadFromMemory(testing::EncodeBmp24(4, 3, [level](int, int) {
      return Colour{level, level, level};
    }));
    // The size is taken from the decoded picture, so this has to follow LoadFromMemory.
    frame.FrameWidth = frame.CurrentFrame.Width();
    frame.FrameHeight = frame.CurrentFrame.Height();
    frame.Planes = 3;
    frame.FormatText = "fake";
  }
  std::string FrameLabel(int k) const override { return path_ + ", image " + std::to_string(k + 1); }
  std::vector<std::string> InputFiles() const override { return {path_}; }
  std::string ScannedFirstPath() const override { return path_; }
  // Nothing to spare: the frames are made in memory.
  void PrepareFirstFrame(FrameState& frame, int colourMode) const override { LoadFrame(0, frame, colourMode); }

 protected:
  bool LoadFirstFrame(FrameState& frame, int colourMode) const override {
    LoadFrame(0, frame, colourMode);
    return true;
  }

 private:
  std::string path_;
  int count_ = 0;
};

// The parameter is the number of jobs, so each test below runs once with one job and once with
// eight.
class FakeFilmKindTest : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    kinds_ = FilmKinds::Standard();
    // The entry goes into the fixture's own table, after the standard kinds. Its opener ignores
    // the options and limits because FakeFilm needs only the path.
    kinds_.Kinds.push_back({"FAKE", ".fake", [](const std::string& path, const ConversionOptions&, const FrameLimits&) {
                              return std::make_unique<FakeFilm>(path);
                            }});
    testing::WriteFileBytes(film_ / "night.fake", {5});
    options_.FilmFolder = film_ / "night.fake";
    options_.OutputFolder = out_.Str();
    options_.FitsOutput = true;
    control_.Jobs = GetParam();
    // The run gets a pointer to the table, so kinds_ must live until RunConversion returns; as a
    // fixture member it does.
    control_.Kinds = &kinds_;
  }

  TempDir film_;
  TempDir out_;
  FilmKinds kinds_;
  ConversionOptions options_;
  RunControl control_;
  FrameState frame_;
  RecordingHost host_;
};

TEST_P(FakeFilmKindTest, RunReadsTheAddedKind) {
  FileWriters writers;
  ASSERT_EQ(RunConversion(options_, frame_, host_, writers, control_), RunOutcome::Completed);
  EXPECT_EQ(host_.Statuses.front(), "Il y a 5 images dans le film Format: fake");
  // Entry 0 is the film summary, so frame f3 sits at index 3. With eight jobs this also requires
  // the statuses to arrive in frame order.
  EXPECT_EQ(host_.Statuses[3], "f3 2001-03-04 21:05:14 UTC Format: fake");
  for (int k = 1; k <= 5; ++k) {
    std::ifstream in(out_ / ("i" + std::to_string(k) + ".fit"), std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // FITS files are made of 2880-byte blocks: one for the header, and one for the small picture
    // padded to full size.
    ASSERT_EQ(bytes.size(), 2 * 2880u) << k;
    // The first data byte ties file i1 to level 10 and i5 to level 50, so frames swapped between
    // workers would show here.
    EXPECT_EQ(static_cast<unsigned char>(bytes[2880]), 10 * k) << k;
    EXPECT_NE(std::string(bytes.begin(), bytes.begin() + 2880).find("Original: " + options_.FilmFolder), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(out_ / ("i" + std::to_string(k) + ".pic")));
  }
}

TEST_P(FakeFilmKindTest, DryRunListsTheAddedKindsFrames) {
  std::FILE* listing = std::tmpfile();
  ASSERT_NE(listing, nullptr);
  DryRunWriters writers(listing);
  ASSERT_EQ(RunConversion(options_, frame_, host_, writers, control_), RunOutcome::Completed);
  // The stream was just written to, and C requires a repositioning call before reading from it.
  std::rewind(listing);
  int lines = 0;
  // c is an int so that EOF stays distinct from every byte value.
  for (int c = std::fgetc(listing); c != EOF; c = std::fgetc(listing)) lines += c == '\n';
  std::fclose(listing);
  // Five frames with a .fit and a .pic each make ten lines.
  EXPECT_EQ(lines, 10);
  EXPECT_TRUE(std::filesystem::is_empty(out_.Path()));
}

// Eight jobs for five frames also covers having more workers than frames.
INSTANTIATE_TEST_SUITE_P(Jobs, FakeFilmKindTest, ::testing::Values(1, 8));

}  // namespace
}  // namespace vantelor
