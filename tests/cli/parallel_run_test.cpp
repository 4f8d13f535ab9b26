// The batch command with frames on several workers: files, messages and exit codes are those of a run
// on one, and a stop leaves nothing of the frames after it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>

#include "tests/support/bmp_writer.h"
#include "tests/support/config_home.h"
#include "tests/support/output_files.h"
#include "tests/support/posix_only.h"
#include "tests/support/run_command.h"
#include "tests/support/temp_dir.h"

namespace vantelor {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using testing::CommandResult;
using testing::ShellQuote;

// The public BMP corpus: beside the source tree's folder, or where VANTELOR_BMPSUITE says.
fs::path BmpCorpus() {
  const fs::path beside = fs::path(VANTELOR_SOURCE_DIR) / ".." / "shared" / "bmpsuite";
  if (fs::is_directory(beside)) return beside;
  const char* named = std::getenv("VANTELOR_BMPSUITE");
  return named != nullptr ? fs::path(named) : beside;
}

std::map<std::string, Bytes> Tree(const fs::path& folder) {
  std::map<std::string, Bytes> files;
  for (const std::string& name : testing::NamesIn(folder)) files[name] = testing::ReadFileBytes((folder / name).string());
  return files;
}

bool HasFaketime() { return std::system("command -v faketime >/dev/null 2>&1") == 0; }

class ParallelRunTest : public ::testing::Test {
 protected:
  // Under a frozen clock, so that the FITS conversion stamps agree from run to run; the frame files keep
  // their own times. faketime is preloaded before the sanitizer's runtime, which is harmless here.
  CommandResult Convert(const fs::path& film, const fs::path& out, int jobs, const std::string& args,
                        const std::string& input = "") {
    return testing::RunCommand("ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0 NO_FAKE_STAT=1 "
                               "faketime -f '2024-05-06 07:08:09' " + ShellQuote(VANTELOR_CONVERT) + " " +
                                   ShellQuote(film.string()) + " -o " + ShellQuote(out.string()) + " -j " +
                                   std::to_string(jobs) + " " + args,
                               input);
  }
  void SetUp() override {
    VANTELOR_POSIX_ONLY("faketime cannot reach a Windows process");
    if (!HasFaketime()) GTEST_SKIP() << "faketime is not installed";
  }
  // Frames img01 to img<count>, in that order, each of its own colours; their outputs are i1 to i<count>.
  static std::string FrameName(int i) { return (i < 10 ? "img0" : "img") + std::to_string(i) + ".bmp"; }
  void WriteFilm(int count, int width = 9, int height = 5) {
    for (int i = 1; i <= count; ++i) {
      testing::WriteFileBytes(film_ / FrameName(i),
                              testing::EncodeBmp24(width, height, [i](int x, int y) {
                                return Colour{static_cast<std::uint8_t>(i * 7 + x), static_cast<std::uint8_t>(y * 30),
                                              static_cast<std::uint8_t>(200 - i)};
                              }));
    }
  }
  // Runs the same command at 1 and 8 jobs into two fresh copies of `before`: everything must agree.
  // Returns the files of the run on one job.
  std::map<std::string, Bytes> ExpectSameAtOneAndEightJobs(const fs::path& film, const std::string& args,
                                   const std::map<std::string, Bytes>& before = {}, const std::string& input = "") {
    SCOPED_TRACE(film.string() + " " + args);
    CommandResult results[2];
    std::map<std::string, Bytes> trees[2];
    const int jobs[2] = {1, 8};
    // One folder for both, so that the messages name the same files.
    testing::TempDir out;
    for (int i = 0; i < 2; ++i) {
      for (const std::string& name : testing::NamesIn(out.Path())) fs::remove(out.Path() / name);
      for (const auto& [name, bytes] : before) testing::WriteFileBytes(out / name, bytes);
      results[i] = Convert(film, out.Path(), jobs[i], args, input);
      trees[i] = Tree(out.Path());
    }
    EXPECT_EQ(results[0].ExitCode, results[1].ExitCode);
    EXPECT_EQ(results[0].Out, results[1].Out);
    EXPECT_EQ(results[0].Err, results[1].Err);
    EXPECT_EQ(trees[0].size(), trees[1].size());
    for (const auto& [name, bytes] : trees[0]) {
      EXPECT_FALSE(testing::IsTemporaryName(name)) << name;
      EXPECT_TRUE(trees[1].count(name) != 0 && trees[1].at(name) == bytes) << name;
    }
    return trees[0];
  }

  testing::ScopedConfigHome config_;
  testing::TempDir film_;
};

const char* const kModes[] = {"mono", "mean", "rgb"};
const char* const kDepths[] = {"8", "16"};

TEST_F(ParallelRunTest, SampleFilmGivesTheSameFilesAndLinesInEveryModeAndDepth) {
  const fs::path film = fs::path(VANTELOR_SOURCE_DIR) / "samples" / "film";
  for (const char* mode : kModes) {
    for (const char* depth : kDepths) {
      ExpectSameAtOneAndEightJobs(film, std::string("--pic --fits ") + depth + " --mode " + mode);
    }
  }
}

// The SER file is put together in film order whoever wrote its frames: the same bytes in every mode,
// with precise stamps, and the same stop at a frame of another size.
TEST_F(ParallelRunTest, SerFileIsTheSameAtOneAndEightJobs) {
  WriteFilm(24);
  for (const char* mode : kModes) {
    const auto files =
        ExpectSameAtOneAndEightJobs(film_.Path(), std::string("-q --ser --pic --fits 8 --precise-time --mode ") + mode);
    EXPECT_EQ(files.count("i.ser"), 1u);
  }
  const auto alone = ExpectSameAtOneAndEightJobs(film_.Path(), "-q --ser --no-pic --no-fits --overwrite all",
                                                 {{"i.ser", {'o', 'l', 'd'}}});
  EXPECT_EQ(alone.size(), 1u);
  EXPECT_EQ(alone.at("i.ser").size(), 178u + 24u * 9u * 5u + 24u * 8u);
  testing::WriteFileBytes(film_ / FrameName(13), testing::EncodeBmp24(9, 6, [](int, int) { return Colour{1, 2, 3}; }));
  EXPECT_EQ(ExpectSameAtOneAndEightJobs(film_.Path(), "-q --ser --fits 8").count("i.ser"), 0u);
}

TEST_F(ParallelRunTest, BmpCorpusGivesTheSameFilesLinesAndErrors) {
  const fs::path corpus = BmpCorpus();
  if (!fs::is_directory(corpus / "g")) GTEST_SKIP() << "BMP corpus not found at " << corpus;
  // The good files convert; the questionable and bad ones convert or stop at the same frame.
  for (const char* folder : {"g", "q", "b"}) {
    for (const char* mode : kModes) {
      for (const char* depth : kDepths) {
        ExpectSameAtOneAndEightJobs(corpus / folder, std::string("--input-prefix '' --overwrite all --pic --fits ") +
                                                         depth + " --mode " + mode);
      }
    }
  }
}

// Each stop, at frame 6 of 12: exactly the files of frames 1 to 5 exist, with what the policy keeps of
// frame 6, and no temporary of any frame.
TEST_F(ParallelRunTest, StopAtAFrameLeavesNothingOfTheFramesAfterIt) {
  WriteFilm(12);
  const Bytes earlier{'o', 'l', 'd'};
  struct Case {
    const char* What;
    std::string Args;
    std::map<std::string, Bytes> Before;
    std::string Input;
    bool BreakFrame;
    int ExitCode;
  };
  const Case cases[] = {
      {"a broken frame", "--overwrite all", {}, "", true, 1},
      {"never meets a file", "--overwrite never", {{"i6.fit", earlier}}, "", false, 3},
      {"No to the question", "--overwrite ask", {{"i6.pic", earlier}}, "n\n", false, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    if (c.BreakFrame) testing::WriteFileBytes(film_ / FrameName(6), {'B', 'M', 1, 2});
    testing::TempDir out;
    for (const auto& [name, bytes] : c.Before) testing::WriteFileBytes(out / name, bytes);
    const CommandResult r = Convert(film_.Path(), out.Path(), 8, "-q --pic --fits 8 " + c.Args, c.Input);
    EXPECT_EQ(r.ExitCode, c.ExitCode) << r.Err;

    std::map<std::string, Bytes> expected = c.Before;
    for (const std::string number : {"1", "2", "3", "4", "5"}) {
      expected["i" + number + ".pic"] = {};
      expected["i" + number + ".fit"] = {};
    }
    // With never, frame 6's PIC is committed before its FITS meets the existing file.
    if (c.Args == "--overwrite never") expected["i6.pic"] = {};
    const std::map<std::string, Bytes> now = Tree(out.Path());
    std::vector<std::string> names, expectedNames;
    for (const auto& entry : now) names.push_back(entry.first);
    for (const auto& entry : expected) expectedNames.push_back(entry.first);
    EXPECT_EQ(names, expectedNames);
    for (const auto& [name, bytes] : c.Before) EXPECT_EQ(now.count(name) ? now.at(name) : Bytes{}, bytes) << name;
    if (c.BreakFrame) WriteFilm(12);
  }
}

TEST_F(ParallelRunTest, AskPutsTheSameQuestionsInTheSameOrder) {
  WriteFilm(10);
  const Bytes earlier{'o', 'l', 'd'};
  // Existing files at frames 2, 5 (both formats) and 9; the answers Yes, Yes, No stop the run at frame 5.
  const std::map<std::string, Bytes> before{
      {"i2.pic", earlier}, {"i5.pic", earlier}, {"i5.fit", earlier}, {"i9.fit", earlier}};
  ExpectSameAtOneAndEightJobs(film_.Path(), "--overwrite ask --pic --fits 16", before, "y\ny\nn\n");
  // All at the first question: no later question.
  ExpectSameAtOneAndEightJobs(film_.Path(), "--overwrite ask --pic --fits 16", before, "a\n");
  // A Yes to every question, in layer mode, where only the red files are asked about.
  const std::map<std::string, Bytes> layers{{"i_r3.pic", earlier}, {"i_g4.pic", earlier}, {"i_b7.fit", earlier}};
  ExpectSameAtOneAndEightJobs(film_.Path(), "--overwrite ask --mode rgb --pic --fits 8", layers, "y\ny\ny\ny\n");
}

}  // namespace
}  // namespace vantelor
