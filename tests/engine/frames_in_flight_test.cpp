// How many frames a run holds at once, and the frames a memory budget refuses from their headers.
#include "engine/frames_in_flight.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "engine/conversion_run.h"
#include "engine/output_formats.h"
#include "platform/errors.h"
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
                        Case{8, 10 * kMiB, 50 * kMiB, 4},      // four workers and the shown frame
                        Case{8, 10 * kMiB, 15 * kMiB, 1},      // one frame only: the run's thread alone
                        Case{8, 1024 * kMiB, 64 * kMiB, 1},    // past the budget: refused when loaded
                        Case{0, 10 * kMiB, 0, 1}}) {
    const FramesInFlight plan = PlanFramesInFlight(c.Jobs, c.FrameMemory, c.Budget);
    EXPECT_EQ(plan.Workers, c.Workers) << c.Jobs << " " << c.FrameMemory << " " << c.Budget;
    EXPECT_EQ(plan.Ahead, 2 * plan.Workers);
    // What the workers hold stays within the budget, whenever one frame fits in it.
    if (c.Budget > 0 && c.FrameMemory > 0 && c.FrameMemory * 2 <= c.Budget) {
      EXPECT_LE((plan.Workers + 1) * c.FrameMemory, c.Budget);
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

}  // namespace
}  // namespace vantelor
