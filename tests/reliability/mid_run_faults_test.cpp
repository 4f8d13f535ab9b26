// The film or the output folder changes under a run. The host's RepaintNow, called once per frame
// after the frame is shown and before it is written, does the damage at a chosen frame, so the fault
// lands at the same point of every run.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "engine/conversion_run.h"
#include "platform/errors.h"
#include "tests/support/bmp_writer.h"
#include "tests/support/output_files.h"
#include "tests/support/posix_only.h"
#include "tests/support/recording_host.h"
#include "tests/support/temp_dir.h"

namespace vantelor {
namespace {

namespace fs = std::filesystem;

constexpr int kWidth = 30;
constexpr int kHeight = 20;
constexpr int kFrames = 5;

class SabotageHost : public testing::RecordingHost {
 public:
  void RepaintNow() override {
    RecordingHost::RepaintNow();
    if (Repaints == At) Sabotage();
  }
  int At = 0;
  std::function<void()> Sabotage;
};

class MidRunFaultTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int i = 1; i <= kFrames; ++i) testing::WriteFileBytes(FramePath(i), Frame(i));
    options_.FilmFolder = film_.Str();
    options_.OutputFolder = OutFolder().string();
    options_.PicOutput = true;
    options_.FitsOutput = true;
    options_.FitsDepth = 16;
    fs::create_directory(OutFolder());
  }
  static std::vector<std::uint8_t> Frame(int i) {
    return testing::EncodeBmp24(kWidth, kHeight, [i](int x, int y) {
      return Colour{static_cast<std::uint8_t>(x * i), static_cast<std::uint8_t>(y), 7};
    });
  }
  std::string FramePath(int i) const { return film_ / ("img" + std::to_string(i) + ".bmp"); }
  fs::path OutFolder() const { return work_.Path() / "out"; }
  fs::path MovedFolder() const { return work_.Path() / "out.moved"; }

  // The run's error, or "" when it ended without one.
  std::string Run(int at, std::function<void()> sabotage, int jobs = 1, OverwritePolicy policy = OverwritePolicy::Ask) {
    SabotageHost host;
    host.At = at;
    host.Sabotage = std::move(sabotage);
    FrameState frame;
    FileWriters writers;
    try {
      RunConversion(options_, frame, host, writers, RunControl{jobs, policy});
    } catch (const Error& e) {
      return e.what();
    }
    return "";
  }

  // Built up piecewise: "i" + std::to_string(i) + ext trips GCC 12's -Wrestrict false positive.
  static std::string OutName(int i, const char* extension) {
    std::string name = "i";
    name += std::to_string(i);
    name += extension;
    return name;
  }

  // Frames 1 to `count` have both their files, whole, in `folder`; nothing else is there.
  static void ExpectWholeOutputs(const fs::path& folder, int count) {
    std::vector<std::string> expected;
    for (int i = 1; i <= count; ++i) {
      expected.push_back(OutName(i, ".fit"));
      expected.push_back(OutName(i, ".pic"));
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(testing::NamesIn(folder), expected);
    for (int i = 1; i <= count; ++i) {
      const fs::path fits = folder / OutName(i, ".fit");
      EXPECT_EQ(fs::file_size(folder / OutName(i, ".pic")), testing::PicLength(kWidth, kHeight));
      EXPECT_EQ(fs::file_size(fits), testing::FitsLength(kWidth, kHeight, 2));
      EXPECT_EQ(testing::FitsHeaderProblem(testing::ReadFileBytes(fits.string()), kWidth, kHeight, 16), "");
    }
  }

  testing::TempDir film_;
  testing::TempDir work_;
  ConversionOptions options_;
};

// The output folder goes away before frame 3 is written: the run stops there, and what it wrote
// before is whole where the folder went.
TEST_F(MidRunFaultTest, OutputFolderThatGoesAwayStopsTheRun) {
  struct Case {
    const char* Name;
    bool ReplaceWithFile;
  };
  for (const Case& c : {Case{"moved away", false}, Case{"replaced by a file", true}}) {
    SCOPED_TRACE(c.Name);
    fs::remove_all(OutFolder());
    fs::remove_all(MovedFolder());
    fs::create_directory(OutFolder());
    const std::string error = Run(3, [&] {
      fs::rename(OutFolder(), MovedFolder());
      if (c.ReplaceWithFile) testing::WriteFileBytes(OutFolder().string(), {'x'});
    });
    EXPECT_EQ(error, "Invalid filename");
    ExpectWholeOutputs(MovedFolder(), 2);
    if (c.ReplaceWithFile) {
      EXPECT_EQ(testing::ReadFileBytes(OutFolder().string()), std::vector<std::uint8_t>{'x'});
    }
  }
}

// The output folder moves away while files of the run are still being written into it (the frames
// that workers have ahead, the SER file all along): the next commit stops the run naming the folder,
// and the live temporaries are removed where the folder went, through the folder opened at the start.
TEST_F(MidRunFaultTest, TemporariesOfAFolderMovedAwayAreRemovedWhereItWent) {
  VANTELOR_POSIX_ONLY("a folder with files open in it cannot be moved on Windows");
  for (const bool ser : {false, true}) {
    for (const int jobs : {1, 4, 15}) {
      SCOPED_TRACE(std::string(ser ? "with" : "without") + " SER, jobs " + std::to_string(jobs));
      fs::remove_all(OutFolder());
      fs::remove_all(MovedFolder());
      fs::create_directory(OutFolder());
      options_.SerOutput = ser;
      const std::string error = Run(3, [&] { fs::rename(OutFolder(), MovedFolder()); }, jobs);
      // One frame at a time without a SER file, nothing is open in the folder when it goes.
      EXPECT_EQ(error, jobs == 1 && !ser ? "Invalid filename"
                                         : "Le répertoire de sortie a été déplacé ou supprimé : " + OutFolder().string());
      ExpectWholeOutputs(MovedFolder(), 2);
      EXPECT_FALSE(fs::exists(OutFolder()));
    }
  }
}

// Under `all` the workers rename the frames released to them, a little after the run's thread has shown
// them: the folder that goes away while frame 3 is shown stops the run at one of frames 1 to 3, and
// what was put under final names is the whole files of the frames before it, in film order.
TEST_F(MidRunFaultTest, FolderMovedAwayUnderReleasedCommitsLeavesTheFramesBeforeWhole) {
  VANTELOR_POSIX_ONLY("a folder with files open in it cannot be moved on Windows");
  for (int round = 0; round < 5; ++round) {
    SCOPED_TRACE(round);
    fs::remove_all(OutFolder());
    fs::remove_all(MovedFolder());
    fs::create_directory(OutFolder());
    const std::string error = Run(3, [&] { fs::rename(OutFolder(), MovedFolder()); }, 8, OverwritePolicy::All);
    EXPECT_NE(error, "");
    const int done = static_cast<int>(testing::NamesIn(MovedFolder()).size()) / 2;
    EXPECT_LE(done, 2);
    ExpectWholeOutputs(MovedFolder(), done);
    EXPECT_FALSE(fs::exists(OutFolder()));
  }
}

// Frame 4 turns unreadable while frame 3 is shown: frames 1 to 3 are written whole, frame 4 nothing.
TEST_F(MidRunFaultTest, FrameThatTurnsUnreadableStopsTheRunAtThatFrame) {
  const std::string fourth = FramePath(4);
  struct Case {
    const char* Name;
    std::function<void()> Damage;
    std::string Error;
  };
  const std::vector<std::uint8_t> whole = Frame(4);
  const Case cases[] = {
      {"removed", [&] { fs::remove(fourth); }, "Cannot open file " + fourth},
      {"replaced by a folder", [&] { fs::remove(fourth), fs::create_directory(fourth); }, "Cannot open file " + fourth},
      {"cut inside its header", [&] { fs::resize_file(fourth, 20); }, "Bitmap image is not valid"},
      {"cut inside its pixels", [&] { fs::resize_file(fourth, whole.size() / 2); }, "Bitmap image is not valid"},
      {"emptied", [&] { fs::resize_file(fourth, 0); }, "Bitmap image is not valid"},
      {"film folder moved away", [&] { fs::rename(film_.Path(), work_.Path() / "film.moved"); },
       "Cannot open file " + fourth},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    fs::remove_all(OutFolder());
    fs::create_directory(OutFolder());
    const std::string error = Run(3, c.Damage);
    EXPECT_EQ(error, c.Error);
    ExpectWholeOutputs(OutFolder(), 3);
    if (fs::exists(work_.Path() / "film.moved")) fs::rename(work_.Path() / "film.moved", film_.Path());
    fs::remove_all(fourth);
    testing::WriteFileBytes(fourth, whole);
  }
}

}  // namespace
}  // namespace vantelor
