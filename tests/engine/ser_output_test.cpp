// The run's SER file: the whole film in one file, with the samples of the FITS files, the frames'
// observation times as stamps, one overwrite question, and no file unless every frame is in it.
#include "engine/ser_output.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>

#include "engine/conversion_run.h"
#include "engine/path_text.h"
#include "formats/output_paths.h"
#include "frames/frame_loader.h"
#include "platform/dir_search.h"
#include "platform/errors.h"
#include "platform/ser_file.h"
#include "platform/utf8_path.h"
#include "tests/support/alloc_tracker.h"
#include "tests/support/bmp_writer.h"
#include "tests/support/file_times.h"
#include "tests/support/output_files.h"
#include "tests/support/posix_only.h"
#include "tests/support/recording_host.h"
#include "tests/support/ser_bytes.h"
#include "tests/support/temp_dir.h"

namespace vantelor {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using testing::RecordingHost;
using testing::kFilmFileTime;
using testing::TempDir;

SerTicks TicksAt(std::int64_t seconds, std::int64_t nanos) {
  return SerTicksFromUnixNanoseconds(seconds * 1'000'000'000 + nanos);
}

// The samples of an 8-bit FITS file, its first row (the frame's bottom row) first.
Bytes FitsSamples(const std::string& path) {
  const Bytes bytes = testing::ReadFileBytes(path);
  for (std::size_t at = 0; at + 80 <= bytes.size(); at += 80) {
    if (std::string(bytes.begin() + static_cast<long>(at), bytes.begin() + static_cast<long>(at + 3)) == "END") {
      const std::size_t data = (at / 2880 + 1) * 2880;
      return Bytes(bytes.begin() + static_cast<long>(data), bytes.end());
    }
  }
  return {};
}

class SerOutputTest : public ::testing::Test {
 protected:
  // Frame i (from 1) has colours of its own, so that a frame in the wrong place shows.
  void AddFrame(int i, int width = 5, int height = 3) {
    const std::string path = film_ / ("img" + std::to_string(i) + ".bmp");
    testing::WriteFileBytes(path, testing::EncodeBmp24(width, height, [i](int x, int y) {
                              return Colour{static_cast<std::uint8_t>(40 * x + i), static_cast<std::uint8_t>(60 * y + 3 * i),
                                            static_cast<std::uint8_t>(250 - 20 * i)};
                            }));
    testing::SetLastWriteTimeUtf8(path, kFilmFileTime + i, 125'000'000 * (i % 8));
  }
  void SetUp() override {
    options_.FilmFolder = film_.Str();
    options_.OutputFolder = out_.Str();
    options_.SerOutput = true;
    options_.PicOutput = false;
  }
  RunOutcome Run(OverwritePolicy existing = OverwritePolicy::Ask, int jobs = 1) {
    return RunConversion(options_, frame_, host_, writers_, RunControl{jobs, existing}, LocalClock, UtcClock);
  }
  // Local time two hours ahead of UTC.
  static CivilTime LocalClock() { return {2024, 5, 6, 9, 8, 9, 0}; }
  static CivilTime UtcClock() { return {2024, 5, 6, 7, 8, 9, 0}; }

  TempDir film_;
  TempDir out_;
  ConversionOptions options_;
  FrameState frame_;
  RecordingHost host_;
  FileWriters writers_;
};

TEST_F(SerOutputTest, HoldsTheFitsSamplesAndTheObservationTimesOfEveryFrame) {
  for (int i = 1; i <= 3; ++i) AddFrame(i);
  options_.FitsOutput = true;
  options_.Observer = "Jérôme";
  options_.Telescope = "Newton 200/1000 sur monture équatoriale allemande";  // beyond 40 bytes
  struct Case {
    int Mode;
    std::vector<const char*> LayerMarks;  // the FITS files of one frame, in the SER file's plane order
    SerColour Colour;
  };
  const Case cases[] = {
      {0, {""}, SerColour::Mono},
      {1, {""}, SerColour::Mono},
      {2, {"_r", "_g", "_b"}, SerColour::Rgb},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Mode);
    options_.ColourMode = c.Mode;
    ASSERT_EQ(Run(OverwritePolicy::Never), RunOutcome::Completed);
    auto ser = std::make_optional<SerFile>(out_ / "i.ser");
    const SerHeader& header = ser->Header();
    EXPECT_EQ(header.Colour, c.Colour);
    EXPECT_EQ(header.Width, 5);
    EXPECT_EQ(header.Height, 3);
    EXPECT_EQ(header.PixelDepthPerPlane, 8);
    ASSERT_EQ(ser->FrameCount(), 3);
    EXPECT_EQ(header.Observer, "Jerome");  // printable ASCII only, as the SER standard asks
    EXPECT_EQ(header.Instrument, "QuickCam");
    EXPECT_EQ(header.Telescope, "Newton 200/1000 sur monture equatoriale");
    EXPECT_EQ(header.DateTimeUtc, TicksAt(kFilmFileTime + 1, 0));
    EXPECT_EQ(header.DateTime - header.DateTimeUtc, 2 * 3600 * kSerTicksPerSecond);
    SerFrame frame;
    for (int k = 0; k < 3; ++k) {
      SCOPED_TRACE(k);
      // Without precise time a stamp is the second the texts show: 21:05:13.125 is 21:05:13.
      EXPECT_EQ(ser->FrameStamp(k), TicksAt(kFilmFileTime + 1 + k, 0));
      ser->ReadFrame(k, frame);
      const std::size_t planes = c.LayerMarks.size();
      for (std::size_t p = 0; p < planes; ++p) {
        const Bytes fits = FitsSamples(out_ / ("i" + std::string(c.LayerMarks[p]) + std::to_string(k + 1) + ".fit"));
        ASSERT_GE(fits.size(), 15u);
        for (int y = 0; y < 3; ++y) {
          for (int x = 0; x < 5; ++x) {
            // SER rows go top row first, FITS rows bottom row first.
            ASSERT_EQ(frame.Row8(y)[planes * static_cast<std::size_t>(x) + p], fits[static_cast<std::size_t>((2 - y) * 5 + x)])
                << "plane " << p << " x " << x << " y " << y;
          }
        }
      }
    }
    if (c.Mode == 0) {
      ser->ReadFrame(2, frame);
      for (const std::uint8_t level : frame.Row8(0)) EXPECT_LE(level, 63);
    }
    ser.reset();  // closed first: Windows removes no file that is still open
    for (const std::string& name : testing::NamesIn(out_.Path())) fs::remove(out_.Path() / name);
  }
}

TEST_F(SerOutputTest, PreciseTimeStampsEachFrameToTheTick) {
  AddFrame(1);
  AddFrame(2);
  testing::SetLastWriteTimeUtf8(film_ / "img2.bmp", kFilmFileTime, 999'712'345);
  options_.PreciseTime = true;
  ASSERT_EQ(Run(), RunOutcome::Completed);
  SerFile ser(out_ / "i.ser");
  EXPECT_EQ(ser.FrameStamp(0), TicksAt(kFilmFileTime + 1, 125'000'000));
  EXPECT_EQ(ser.FrameStamp(1), TicksAt(kFilmFileTime, 999'712'300));
  // Nothing but the SER file was asked for.
  EXPECT_EQ(testing::NamesIn(out_.Path()), std::vector<std::string>{"i.ser"});
}

TEST(SerStampTest, WithoutPreciseTimeTheStampIsTheSecondOfTheTexts) {
  struct Case {
    UnixNanos Obs;
    bool Precise;
    SerTicks Stamp;
  };
  constexpr UnixNanos second = 1'000'000'000;
  const Case cases[] = {
      {kFilmFileTime * second + 999'499'999, false, TicksAt(kFilmFileTime, 0)},
      {kFilmFileTime * second + 999'500'000, false, TicksAt(kFilmFileTime + 1, 0)},  // rounds to .000 of the next
      {kFilmFileTime * second + 999'500'000, true, TicksAt(kFilmFileTime, 999'500'000)},
      {kFilmFileTime * second + 123'456'789, true, TicksAt(kFilmFileTime, 123'456'700)},
      {-second / 2 - 1, false, TicksAt(-1, 0)},  // before 1970 the second is still the one below
  };
  for (const Case& c : cases) {
    FramePlan plan;
    plan.ObsTime = c.Obs;
    plan.ObsTicks = SerTicksFromUnixNanoseconds(c.Obs);
    EXPECT_EQ(SerStampOf(plan, c.Precise), c.Stamp) << c.Obs << " " << c.Precise;
  }
  // With precise time the stamp is the plan's own ticks, worked out from the exact time.
  FramePlan plan;
  plan.ObsTime = kFilmFileTime * second;
  plan.ObsTicks = TicksAt(kFilmFileTime, 0) - 1;
  EXPECT_EQ(SerStampOf(plan, true), TicksAt(kFilmFileTime, 0) - 1);
}

TEST(SerOutputPathTest, NamesTheFileFromThePrefixOrTheFilm) {
  struct Case {
    const char* Film;
    bool KeepName;
    const char* Prefix;
    const char* Path;
  };
  const Case cases[] = {
      {"/data/m42", false, " jup ", "/out/jup.ser"},
      {"/data/m42", true, "i", "/out/m42.ser"},
      {"/data/m42//", true, "i", "/out/m42.ser"},
      {"/data/saturne.2024", true, "i", "/out/saturne.2024.ser"},
      {"/data/lune.SER", true, "i", "/out/lune.ser"},
      {"/data/m42", false, "  ", "/out/m42.ser"},
      {"/", true, "i", "/out/film.ser"},
  };
  for (const Case& c : cases) {
    ConversionOptions options;
    options.FilmFolder = c.Film;
    options.OutputFolder = "/out";
    options.KeepFrameName = c.KeepName;
    options.OutputPrefix = c.Prefix;
    const std::string expected = std::string(c.Path).replace(4, 1, 1, kPathSeparator);  // "/out" + separator
    EXPECT_EQ(SerOutputPath(options), expected) << c.Film << " " << c.KeepName << " '" << c.Prefix << "'";
  }
  // Windows paths: the film's name ends at a "\" as well (on POSIX a "\" is part of a name).
  if (!testing::kOnWindows) return;
  ConversionOptions options;
  options.OutputFolder = "D:\\out";
  options.KeepFrameName = true;
  for (const char* film : {"C:\\data\\m42", "C:\\data\\m42\\", "\\\\nas\\films\\m42.SER", "C:/data\\m42"}) {
    options.FilmFolder = film;
    EXPECT_EQ(SerOutputPath(options), "D:\\out\\m42.ser") << film;
  }
}

// The current folder for one scope, as the window leaves it when a relative film path is typed.
class CurrentFolderFor {
 public:
  explicit CurrentFolderFor(const fs::path& folder) : saved_(fs::current_path()) { fs::current_path(folder); }
  ~CurrentFolderFor() { fs::current_path(saved_); }

 private:
  fs::path saved_;
};

// "Keep name" into a SER film's own folder, by any path that leads there, would replace a 12-bit film
// by its 8-bit copy: the run refuses before anything is written, whatever the path's text.
TEST_F(SerOutputTest, ASerFilmIsNeverReplacedByItsOwnCopy) {
  const std::string film = film_ / "lune.ser";
  testing::SerSpec spec;
  spec.Width = 3;
  spec.Height = 2;
  spec.Depth = 12;
  spec.Frames = {{0, 1000, 2000, 3000, 4000, 4095}, {4095, 4000, 3000, 2000, 1000, 0}};
  const Bytes bytes = testing::EncodeSer(spec);
  testing::WriteFileBytes(film, bytes);
  const std::string filmFolderName = Utf8FromPath(film_.Path().filename());
  struct Case {
    std::string Film;
    std::string OutputFolder;
    bool FromFilmsParent;  // the film's path relative to the current folder
  };
  std::vector<Case> cases = {
      {film, film_.Str(), false},
      {film, film_ / ".", false},
      {film, film_ / (".." + std::string(1, kPathSeparator) + filmFolderName), false},
      {filmFolderName + kPathSeparator + "lune.ser", film_.Str(), true},
      {filmFolderName + kPathSeparator + "lune.ser", film_ / ".", true},
  };
  if (!testing::kOnWindows) {
    fs::create_directory_symlink(film_.Path(), out_.Path() / "lien");
    cases.push_back({film, out_ / "lien", false});
  }
  for (const Case& c : cases) {
    for (const int jobs : {1, 4}) {
      SCOPED_TRACE(c.Film + " into " + c.OutputFolder + ", jobs " + std::to_string(jobs));
      std::optional<CurrentFolderFor> current;
      if (c.FromFilmsParent) current.emplace(film_.Path().parent_path());
      options_.FilmFolder = c.Film;
      options_.OutputFolder = c.OutputFolder;
      options_.KeepFrameName = true;
      options_.FitsOutput = true;
      host_ = RecordingHost();
      host_.Answers = {OverwriteAnswer::All};
      try {
        Run(OverwritePolicy::Ask, jobs);
        ADD_FAILURE() << "the film's own name was taken";
      } catch (const Error& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Le fichier SER de sortie serait le film lui-même : " + AddBackslash(c.OutputFolder) + "lune.ser");
      }
      EXPECT_TRUE(host_.Questions.empty());
      EXPECT_EQ(testing::ReadFileBytes(film), bytes);
      EXPECT_EQ(testing::NamesIn(film_.Path()), std::vector<std::string>{"lune.ser"});
    }
  }
}

// Every output is weighed against every file the run reads: an output name that leads to a frame of
// a folder film (a link made under it) or to a SER film is refused before that frame is written.
TEST_F(SerOutputTest, NoOutputReplacesAFileOfTheFilm) {
  // No output name can end in ".bmp" today, so a frame's own name is reached only through a link; the
  // check does not rest on that.
  for (const char* extension : {kPicExtension, kFitsExtension}) EXPECT_NE(std::string(extension), ".bmp");
  VANTELOR_POSIX_ONLY("links made by the test");
  for (int i = 1; i <= 3; ++i) AddFrame(i);
  const Bytes frame2 = testing::ReadFileBytes(film_ / "img2.bmp");
  options_.SerOutput = false;
  options_.PicOutput = true;
  fs::create_symlink(film_.Path() / "img2.bmp", out_.Path() / "i2.pic");
  host_.Answers = {OverwriteAnswer::All};
  try {
    Run();
    ADD_FAILURE() << "a frame's file was taken as an output";
  } catch (const Error& e) {
    EXPECT_EQ(std::string(e.what()),
              "Le fichier de sortie serait l'image du film " + AddBackslash(film_.Str()) + "img2.bmp : " + (out_ / "i2.pic"));
  }
  EXPECT_EQ(testing::ReadFileBytes(film_ / "img2.bmp"), frame2);
  EXPECT_EQ(testing::NamesIn(out_.Path()), (std::vector<std::string>{"i1.pic", "i2.pic"}));

  // A SER film reached from a frame's output name.
  const std::string film = film_ / "lune.ser";
  testing::SerSpec spec;
  spec.Width = 2;
  spec.Frames = {{1, 2}, {3, 4}};
  testing::WriteFileBytes(film, testing::EncodeSer(spec));
  options_.FilmFolder = film;
  fs::create_hard_link(film, out_.Path() / "lune_0001.pic");
  options_.KeepFrameName = true;
  host_ = RecordingHost();
  host_.Answers = {OverwriteAnswer::All};
  try {
    Run(OverwritePolicy::Ask, 3);
    ADD_FAILURE() << "the film was taken as an output";
  } catch (const Error& e) {
    EXPECT_EQ(std::string(e.what()), "Le fichier de sortie serait le film lui-même : " + (out_ / "lune_0001.pic"));
  }
  EXPECT_EQ(testing::ReadFileBytes(film), testing::EncodeSer(spec));
}

// A host that makes a file appear under the SER file's name once the first frame is done, as another
// run writing the same name would.
class IntrudingHost : public RecordingHost {
 public:
  explicit IntrudingHost(std::string path) : path_(std::move(path)) {}
  void SetProgressPosition(int position) override {
    RecordingHost::SetProgressPosition(position);
    if (position == 1) testing::WriteFileBytes(path_, {7, 7});
  }

 private:
  std::string path_;
};

TEST_F(SerOutputTest, AnExistingSerFileIsAskedAboutOnceBeforeTheFirstFrame) {
  for (int i = 1; i <= 3; ++i) AddFrame(i);
  options_.FitsOutput = true;
  const Bytes old{1, 2, 3};
  struct Case {
    const char* What;
    OverwritePolicy Existing;
    std::deque<OverwriteAnswer> Answers;
    bool FitsThere;  // i2.fit stands too
    RunOutcome Outcome;
    std::vector<std::string> Questions;
    bool Replaced;
    bool FramesWritten;
  };
  const std::string ser = out_ / "i.ser";
  const std::string fits2 = out_ / "i2.fit";
  const Case cases[] = {
      {"Yes, then the FITS question", OverwritePolicy::Ask, {OverwriteAnswer::Yes, OverwriteAnswer::Yes}, true,
       RunOutcome::Completed, {ser, fits2}, true, true},
      {"All serves the frames too", OverwritePolicy::Ask, {OverwriteAnswer::All}, true, RunOutcome::Completed, {ser},
       true, true},
      {"No converts nothing", OverwritePolicy::Ask, {OverwriteAnswer::No}, false, RunOutcome::Interrupted, {ser},
       false, false},
      {"skip keeps it and converts the frames", OverwritePolicy::Skip, {}, false, RunOutcome::Completed, {}, false,
       true},
      {"never converts nothing", OverwritePolicy::Never, {}, false, RunOutcome::Interrupted, {}, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    for (const std::string& name : testing::NamesIn(out_.Path())) fs::remove(out_.Path() / name);
    testing::WriteFileBytes(ser, old);
    if (c.FitsThere) testing::WriteFileBytes(fits2, old);
    RecordingHost host;
    host.Answers = c.Answers;
    EXPECT_EQ(RunConversion(options_, frame_, host, writers_, RunControl{1, c.Existing}, LocalClock, UtcClock),
              c.Outcome);
    EXPECT_EQ(host.Questions, c.Questions);
    EXPECT_EQ(testing::ReadFileBytes(ser) != old, c.Replaced);
    if (c.Replaced) {
      EXPECT_EQ(SerFile(ser).FrameCount(), 3);
    }
    EXPECT_EQ(fs::exists(out_ / "i1.fit"), c.FramesWritten);
    for (const std::string& name : testing::NamesIn(out_.Path())) EXPECT_FALSE(testing::IsTemporaryName(name)) << name;
  }
}

TEST_F(SerOutputTest, SkipAndNeverDoNotReplaceASerFileThatAppearsDuringTheRun) {
  for (int i = 1; i <= 3; ++i) AddFrame(i);
  const std::pair<OverwritePolicy, RunOutcome> cases[] = {{OverwritePolicy::Skip, RunOutcome::Completed},
                                                          {OverwritePolicy::Never, RunOutcome::Interrupted}};
  for (const auto& [existing, outcome] : cases) {
    for (const std::string& name : testing::NamesIn(out_.Path())) fs::remove(out_.Path() / name);
    IntrudingHost host(out_ / "i.ser");
    EXPECT_EQ(RunConversion(options_, frame_, host, writers_, RunControl{1, existing}, LocalClock, UtcClock), outcome);
    EXPECT_EQ(testing::ReadFileBytes(out_ / "i.ser"), (Bytes{7, 7}));
    EXPECT_EQ(testing::NamesIn(out_.Path()), std::vector<std::string>{"i.ser"});
  }
}

// A stop or an error before the end of the film leaves no SER file, and an earlier one as it was.
TEST_F(SerOutputTest, ARunThatDoesNotConvertTheWholeFilmLeavesNoSerFile) {
  const Bytes old{1, 2, 3};
  for (const int jobs : {1, 4}) {
    SCOPED_TRACE(jobs);
    for (const std::string& name : testing::NamesIn(out_.Path())) fs::remove(out_.Path() / name);
    for (const std::string& name : testing::NamesIn(film_.Path())) fs::remove(film_.Path() / name);
    for (int i = 1; i <= 6; ++i) AddFrame(i, i == 4 ? 6 : 5);
    options_.FitsOutput = true;
    testing::WriteFileBytes(out_ / "i.ser", old);
    RecordingHost host;
    host.Answers = {OverwriteAnswer::Yes};
    try {
      RunConversion(options_, frame_, host, writers_, RunControl{jobs, OverwritePolicy::Ask}, LocalClock, UtcClock);
      ADD_FAILURE() << "a frame of another size did not stop the run";
    } catch (const SerError& e) {
      EXPECT_STREQ(e.what(), "Les images du film n'ont pas toutes la même taille (5 x 3, puis 6 x 3) : un fichier "
                             "SER ne peut pas les réunir");
    }
    EXPECT_EQ(testing::ReadFileBytes(out_ / "i.ser"), old);
    EXPECT_EQ(testing::NamesIn(out_.Path()), (std::vector<std::string>{"i.ser", "i1.fit", "i2.fit", "i3.fit"}));

    // A No to a frame's question at frame 3 stops the run: no SER file either.
    fs::remove(out_ / "i.ser");
    fs::remove(out_ / "i1.fit");
    RecordingHost stopping;
    stopping.Answers = {OverwriteAnswer::No};
    fs::remove(film_ / "img4.bmp");
    EXPECT_EQ(RunConversion(options_, frame_, stopping, writers_, RunControl{jobs, OverwritePolicy::Ask}, LocalClock,
                            UtcClock),
              RunOutcome::Interrupted);
    EXPECT_EQ(stopping.Questions, std::vector<std::string>{out_ / "i2.fit"});
    EXPECT_EQ(testing::NamesIn(out_.Path()), (std::vector<std::string>{"i1.fit", "i2.fit", "i3.fit"}));
  }
}

TEST_F(SerOutputTest, WorkersWriteTheSameFileAsOneThread) {
  for (int i = 1; i <= 9; ++i) AddFrame(i, 7, 4);
  options_.ColourMode = 2;
  options_.FitsOutput = true;
  std::map<int, Bytes> files;
  for (const int jobs : {1, 8}) {
    ASSERT_EQ(Run(OverwritePolicy::Ask, jobs), RunOutcome::Completed);
    files[jobs] = testing::ReadFileBytes(out_ / "i.ser");
    for (const std::string& name : testing::NamesIn(out_.Path())) fs::remove(out_.Path() / name);
  }
  EXPECT_EQ(files[1].size(), 178u + 9u * 7u * 4u * 3u + 9u * 8u);
  EXPECT_EQ(files[1], files[8]);
}

// The SER path of the run, frame after frame, needs no larger block for 2000 frames than for 10.
TEST_F(SerOutputTest, LongFilmsAtFlatMemory) {
  AddFrame(1, 64, 48);
  LoadFrame(frame_, film_ / "img1.bmp", 1);
  frame_.FrameWidth = 64;
  frame_.FrameHeight = 48;
  auto writeFilm = [&](int frames) {
    for (const std::string& name : testing::NamesIn(out_.Path())) fs::remove(out_.Path() / name);
    ExistingFileGate gate(OverwritePolicy::Ask, host_);
    RunSerOutput ser(options_, frames, RunInputs("", {}), writers_, gate, LocalClock, UtcClock);
    FramePlan plan;
    const WriterSettings settings;
    const WriterContext context{frame_, settings};
    for (int k = 0; k < frames; ++k) {
      plan.ObsTime = (kFilmFileTime + k) * 1'000'000'000;
      ser.Add(ser.Put(k, context, plan), plan);
    }
    ASSERT_TRUE(ser.Finish());
  };
  const std::size_t shortFilm = testing::LargestAllocationDuring([&] { writeFilm(10); });
  const std::size_t longFilm = testing::LargestAllocationDuring([&] { writeFilm(2000); });
  EXPECT_EQ(longFilm, shortFilm);
  SerFile ser(out_ / "i.ser");
  ASSERT_EQ(ser.FrameCount(), 2000);
  EXPECT_EQ(ser.FrameStamp(1999), TicksAt(kFilmFileTime + 1999, 0));
}

}  // namespace
}  // namespace vantelor
