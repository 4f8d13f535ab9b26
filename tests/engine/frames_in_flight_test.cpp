// How many frames a run holds at once, and the frames a memory budget refuses from their headers.
#include "engine/frames_in_flight.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>

#include "engine/conversion_run.h"
#include "engine/output_formats.h"
#include "platform/errors.h"
#include "tests/support/alloc_tracker.h"
#include "tests/support/avi_bytes.h"
#include "tests/support/bmp_writer.h"
#include "tests/support/recording_host.h"
#include "tests/support/ser_bytes.h"
#include "tests/support/temp_dir.h"

namespace vantelor {
namespace {

constexpr std::int64_t kMiB = std::int64_t{1} << 20;

TEST(FramesInFlightTest, WorkersAreTheJobsThatTheBudgetHoldsBesideTheShownFrame) {
  struct Case {
    int Jobs;
    std::int64_t FrameMemory, Budget;
    int Workers;
  };
  for (const Case& c : {Case{8, 10 * kMiB, 0, 8},              // no budget
                        Case{8, 0, 64 * kMiB, 8},              // a frame of unknown size
                        Case{8, 10 * kMiB, 1024 * kMiB, 8},    // the budget holds them all
                        Case{8, 10 * kMiB, 66 * kMiB, 4},      // four workers, the shown frame and the run
                        Case{8, 10 * kMiB, 65 * kMiB, 3},      // ... less the run's own memory
                        Case{8, 10 * kMiB, 15 * kMiB, 1},      // one frame only: the run's thread alone
                        Case{8, 1024 * kMiB, 64 * kMiB, 1},    // past the budget: refused when loaded
                        Case{0, 10 * kMiB, 0, 1}}) {
    const FramesInFlight plan = PlanFramesInFlight(c.Jobs, c.FrameMemory, c.Budget);
    EXPECT_EQ(plan.Workers, c.Workers) << c.Jobs << " " << c.FrameMemory << " " << c.Budget;
    EXPECT_EQ(plan.Ahead, 2 * plan.Workers);
    // What the workers hold stays within the budget, whenever one frame fits in it beside the run.
    if (c.Budget > 0 && c.FrameMemory > 0 && c.FrameMemory * 2 + kRunMemory <= c.Budget) {
      EXPECT_LE((plan.Workers + 1) * c.FrameMemory + kRunMemory, c.Budget);
    }
  }
}

TEST(FramesInFlightTest, SmallFramesGoInBatchesWithFewTemporariesAheadAndTinyOnesOnOneThreadByDefault) {
  struct Case {
    int Jobs;
    std::int64_t FrameMemory;
    int Files;
    bool Fit;
    int Workers, Batch;
  };
  for (const Case& c : {Case{8, 4 * kMiB, 2, true, 8, 1},      // 640 x 480: one at a time
                        Case{8, 256 << 10, 0, false, 8, 4},    // 160 x 120, a SER output alone
                        Case{8, 256 << 10, 2, false, 8, 4},    // 256 temporaries / (2 x 8 workers x 2 files) = 8
                        Case{15, 256 << 10, 6, false, 15, 1},  // three layers of two formats: no room for more
                        Case{8, 64, 0, false, 8, 64},          // a tiny frame at jobs the user chose
                        Case{8, 64, 0, true, 1, 1}}) {         // ... and at the default jobs
    const FramesInFlight plan = PlanFramesInFlight(c.Jobs, c.FrameMemory, 0, c.Files, c.Fit);
    EXPECT_EQ(plan.Workers, c.Workers) << c.FrameMemory << " " << c.Files;
    EXPECT_EQ(plan.Batch, c.Batch) << c.FrameMemory << " " << c.Files;
    EXPECT_EQ(plan.Ahead, 2 * plan.Workers * plan.Batch);
    if (c.Files > 0 && plan.Batch > 1) {
      EXPECT_LE(plan.Ahead * c.Files, kMostTemporariesAhead);
    }
  }
}

TEST(FramesInFlightTest, EveryChosenOutputsLimitsCountTheSerFileAlone) {
  ConversionOptions options;
  options.PicOutput = false;
  options.FitsOutput = false;
  options.SerOutput = true;
  EXPECT_EQ(OutputFormats::Standard().LimitsFor(options).MaxScanLineOffset, 32767);
  options.SerOutput = false;
  EXPECT_EQ(OutputFormats::Standard().LimitsFor(options).MaxScanLineOffset, 0);
}

class MemoryBudgetTest : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    options_.OutputFolder = out_.Str();
    options_.FitsOutput = true;
    options_.PicOutput = false;
    control_.Jobs = GetParam();
    control_.MemoryBudget = 64 * kMiB;
  }
  testing::TempDir film_;
  testing::TempDir out_;
  ConversionOptions options_;
  RunControl control_;
  FrameState frame_;
  testing::RecordingHost host_;
  testing::RecordingWriters writers_;
};

TEST_P(MemoryBudgetTest, ASerFrameThatCannotFitIsRefusedFromTheHeaderWithItsSizes) {
  // A header that claims frames of 1 GiB, in a sparse file: reading one would take that memory.
  testing::SerSpec spec;
  spec.Width = 8192;
  spec.Height = 65536;
  spec.Depth = 16;
  spec.FrameCount = 3;
  options_.FilmFolder = film_ / "huge.ser";
  testing::WriteFileBytes(options_.FilmFolder, testing::EncodeSer(spec));
  std::filesystem::resize_file(options_.FilmFolder, 178 + 3 * (std::uintmax_t{1} << 30));
  try {
    RunConversion(options_, frame_, host_, writers_, control_);
    FAIL() << "the frame was not refused";
  } catch (const MemoryBudgetError& e) {
    EXPECT_EQ(std::string(e.what()),
              "Une image de 8192 x 65536 pixels demande 1024 Mio de mémoire, plus que les 64 Mio que la conversion "
              "peut prendre");
  }
  EXPECT_TRUE(writers_.Calls.empty());
  EXPECT_TRUE(frame_.DeepSamples.empty());
}

TEST_P(MemoryBudgetTest, ABmpFrameThatCannotFitIsRefusedFromItsHeader) {
  options_.FilmFolder = film_.Str();
  for (const char* name : {"img1.bmp", "img2.bmp"}) {
    testing::WriteFileBytes(film_ / name, testing::EncodeBmp24(8, 8, [](int, int) { return Colour{1, 2, 3}; }));
  }
  // The second frame is far larger than the first, as a damaged or foreign file may be.
  testing::WriteFileBytes(film_ / "img3.bmp", testing::EncodeBmp24(4000, 2000, [](int, int) { return Colour{}; }));
  EXPECT_THROW(RunConversion(options_, frame_, host_, writers_, control_), MemoryBudgetError);
  // The frames before it were written, its own were not.
  std::set<std::string> written;
  for (const auto& call : writers_.Calls) written.insert(std::filesystem::path(call.FramePath).filename().string());
  EXPECT_EQ(written, (std::set<std::string>{"img1.bmp", "img2.bmp"}));
}

INSTANTIATE_TEST_SUITE_P(Jobs, MemoryBudgetTest, ::testing::Values(1, 8));

// Recording writers that count the SER files started and what each frame held when written, listed in
// film order as its files are committed.
class WatchingWriters : public testing::RecordingWriters {
 public:
  explicit WatchingWriters(bool readsSamples = true) : readsSamples_(readsSamples) {}
  bool ReadsSamples() const override { return readsSamples_; }
  std::unique_ptr<SerFilmFile> OpenSerFilm(const std::string& path, int colourMode,
                                           const SerWriterSettings& settings) override {
    ++SerFilms;
    return RecordingWriters::OpenSerFilm(path, colourMode, settings);
  }
  PendingFrame Write(const WriterContext& context, const FramePlan& plan) override {
    if (!plan.Outputs.empty()) {
      const std::lock_guard lock(mutex_);
      const FrameState& f = context.Frame;
      const bool pixels = !f.CurrentFrame.Empty() || !f.DeepSamples.empty() || !f.NarrowSamples.empty();
      held_[plan.Outputs.front().Paths.front()] = std::to_string(f.FrameWidth) + "x" + std::to_string(f.FrameHeight) +
                                                  " " + f.FormatText + (pixels ? " pixels" : "");
    }
    return RecordingWriters::Write(context, plan);
  }
  bool Commit(PendingFiles& files, std::size_t index, CommitMode mode) override {
    if (index == 0) {
      const std::lock_guard lock(mutex_);
      Frames.push_back(held_.at(files.Paths.front()));
    }
    return RecordingWriters::Commit(files, index, mode);
  }
  int SerFilms = 0;
  std::vector<std::string> Frames;  // of the frames with files of their own

 private:
  bool readsSamples_;
  std::mutex mutex_;
  std::map<std::string, std::string> held_;
};

class OutputLimitsTest : public MemoryBudgetTest {};

TEST_P(OutputLimitsTest, AFrameTooTallForTheSerFileAloneIsRefusedFromItsHeaderBeforeAnythingIsRead) {
  options_.FitsOutput = false;
  options_.SerOutput = true;
  options_.ColourMode = kModeMean;
  control_.MemoryBudget = 0;
  for (const auto& [height, refused] : {std::pair{70000, true}, std::pair{65536, false}}) {
    testing::TempDir film;
    options_.FilmFolder = film.Str();
    for (const char* name : {"img1.bmp", "img2.bmp", "img3.bmp"}) {
      testing::WriteFileBytes(film / name, testing::EncodeBmp24(1, height, [](int, int) { return Colour{9, 9, 9}; }));
    }
    FrameState frame;
    testing::RecordingHost host;
    WatchingWriters writers;
    std::string message;
    const std::size_t largest = testing::LargestAllocationDuring([&] {
      try {
        RunConversion(options_, frame, host, writers, control_);
      } catch (const SerError& e) {
        message = e.what();
      }
    });
    if (!refused) {
      EXPECT_EQ(message, "");
      EXPECT_EQ(writers.SerFilms, 1);
      continue;
    }
    EXPECT_EQ(message, "Une image de 1 x 70000 pixels ne peut pas aller dans un fichier SER");
    // Refused at the film scan: no frame's status line, nothing started, and no frame's pixels (4 bytes
    // a row) read on the run's thread.
    EXPECT_EQ(host.Statuses.back(), "Il y a 3 images dans le film");
    EXPECT_EQ(writers.SerFilms, 0);
    EXPECT_TRUE(frame.CurrentFrame.Empty());
    EXPECT_LT(largest, std::size_t{4 * 70000 / 4});
  }
}

INSTANTIATE_TEST_SUITE_P(Jobs, OutputLimitsTest, ::testing::Values(1, 8));

// A run whose writers read no samples (the dry run) reads each frame's header only, and meets the same
// frames, the same refusals and the same errors as a run that reads them.
class HeaderOnlyRunTest : public MemoryBudgetTest {
 protected:
  // The frames the writers saw and the error the run ended with, for writers that read samples or not.
  std::pair<std::vector<std::string>, std::string> Run(bool readsSamples, std::size_t* largest = nullptr) {
    WatchingWriters writers(readsSamples);
    FrameState frame;
    std::string error;
    const std::size_t most = testing::LargestAllocationDuring([&] {
      try {
        RunConversion(options_, frame, host_, writers, control_);
      } catch (const Error& e) {
        error = e.Path() + ": " + e.what();
      }
    });
    if (largest != nullptr) *largest = most;
    return {writers.Frames, error};
  }
};

TEST_P(HeaderOnlyRunTest, ReadsNoPixelsAndMeetsWhatAReadingRunMeets) {
  control_.MemoryBudget = 0;
  const auto bmp24 = testing::EncodeBmp24(1000, 600, [](int x, int y) { return Colour{1, static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y)}; });
  const std::vector<std::uint8_t> truncated(bmp24.begin(), bmp24.end() - 10);
  testing::BmpSpec rle;
  rle.BitCount = 8;
  rle.Width = 4;
  rle.Height = 2;
  rle.Palette.assign(256, PaletteEntry{});
  testing::SerSpec ser;
  ser.Width = 1000;
  ser.Height = 600;
  ser.Frames.assign(3, std::vector<std::uint16_t>(600000, 7));
  testing::SerSpec deep = ser;
  deep.Depth = 12;
  const auto avi = [](int bitCount, const std::string& compression, std::size_t frameBytes, bool shortFrame) {
    testing::AviSpec spec;
    spec.Width = 1000;
    spec.Height = 600;
    spec.BitCount = static_cast<std::uint16_t>(bitCount);
    spec.Compression = compression;
    spec.Frames.assign(3, std::vector<std::uint8_t>(frameBytes, 5));
    if (shortFrame) spec.Frames[1].resize(frameBytes / 2);
    return testing::EncodeAvi(spec);
  };
  struct Case {
    const char* Name;
    std::vector<std::vector<std::uint8_t>> Files;  // BMP frames, or one film file
    const char* FilmFile = nullptr;
  };
  const std::vector<Case> cases = {
      {"bmp", {bmp24, bmp24, bmp24}},
      {"truncated pixels", {bmp24, truncated, bmp24}},
      // A run past the end of its row: only decoding the pixels finds it.
      {"broken rle", {bmp24, testing::EncodeRleBmp(rle, {9, 1, 0, 1}), bmp24}},
      {"ser 8", {testing::EncodeSer(ser)}, "film.ser"},
      {"ser 12", {testing::EncodeSer(deep)}, "film.ser"},
      {"avi 24", {avi(24, "", 1800000, false)}, "film.avi"},
      {"avi y16", {avi(16, "Y16 ", 1200000, false)}, "film.avi"},
      {"avi short frame", {avi(8, "Y800", 600000, true)}, "film.avi"},
  };
  for (const Case& c : cases) {
    for (const int mode : {kModeMono, kModeMean, kModeLayers}) {
      testing::TempDir film;
      options_.ColourMode = mode;
      options_.FilmFolder = c.FilmFile != nullptr ? film / c.FilmFile : film.Str();
      for (std::size_t i = 0; i < c.Files.size(); ++i) {
        testing::WriteFileBytes(c.FilmFile != nullptr ? options_.FilmFolder : film / ("img" + std::to_string(i + 1) + ".bmp"),
                                c.Files[i]);
      }
      std::size_t largest = 0;
      const auto [read, readError] = Run(true);
      const auto [headers, headerError] = Run(false, &largest);
      EXPECT_EQ(headerError, readError) << c.Name << " " << mode;
      // The broken second frame ends both runs, after the first frame; colour separation of the grey AVI
      // film is refused before.
      const bool broken = c.Name == std::string("truncated pixels") || c.Name == std::string("broken rle") ||
                          (c.Name == std::string("avi short frame") && mode != kModeLayers);
      EXPECT_EQ(readError.empty(), !broken) << c.Name << " " << mode << " " << readError;
      ASSERT_EQ(headers.size(), read.size()) << c.Name << " " << mode;
      for (std::size_t i = 0; i < read.size(); ++i) {
        EXPECT_EQ(headers[i] + " pixels", read[i]) << c.Name << " " << mode;
      }
      // The frames are 600,000 pixels: none of them was read on the run's thread.
      if (GetParam() == 1 && std::string(c.Name) != "broken rle") {
        EXPECT_LT(largest, std::size_t{64} << 10) << c.Name;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Jobs, HeaderOnlyRunTest, ::testing::Values(1, 8));

}  // namespace
}  // namespace vantelor
