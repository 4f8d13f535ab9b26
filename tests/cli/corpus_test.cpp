// The batch command over the public BMP corpus: good files convert in every colour mode that reads
// them, doubtful and bad files convert or stop with the bitmap error, and nothing crashes.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/config_home.h"
#include "tests/support/run_command.h"
#include "tests/support/temp_dir.h"

namespace vantelor {
namespace {

namespace fs = std::filesystem;
using testing::ShellQuote;

// Runs the converter through the shell and judges it by exit status, error text and the files it
// leaves. Both tests build their command with Convert. The first gives it a whole folder once per
// mode and counts the outputs by extension, while the second hands it one file at a time, so that
// a refusal cannot hide the files after it. A test whose first folder check fails is skipped.
const fs::path kCorpus = fs::path(VANTELOR_SOURCE_DIR) / ".." / "shared" / "bmpsuite";

// The paths are quoted for the shell but args is pasted in as it stands, so one string can carry
// several flags.
testing::CommandResult Convert(const std::string& film, const std::string& out, const std::string& args) {
  return testing::RunCommand(ShellQuote(VANTELOR_CONVERT) + " " + ShellQuote(film) + " -o " + ShellQuote(out) +
                             " --input-prefix '' --overwrite all -q --fits 16 " + args);
}

TEST(CorpusConvertTest, GoodFilesConvertInModesZeroAndOne) {
  if (!fs::is_directory(kCorpus / "g")) GTEST_SKIP() << "BMP corpus not found at " << kCorpus;
  testing::ScopedConfigHome config;
  std::size_t frames = 0;
  for (const auto& entry : fs::directory_iterator(kCorpus / "g")) frames += entry.path().extension() == ".bmp";
  for (const char* mode : {"mono", "mean"}) {
    testing::TempDir out;
    const auto r = Convert((kCorpus / "g").string(), out.Str(), std::string("--mode ") + mode + " --keep-name");
    EXPECT_EQ(r.ExitCode, 0) << mode << ": " << r.Err;
    std::size_t pics = 0, fits = 0;
    for (const auto& entry : fs::directory_iterator(out.Path())) {
      pics += entry.path().extension() == ".pic";
      fits += entry.path().extension() == ".fit";
    }
    EXPECT_EQ(pics, frames) << mode;
    EXPECT_EQ(fits, frames) << mode;
  }
}

TEST(CorpusConvertTest, DoubtfulAndBadFilesConvertOrStopWithTheBitmapError) {
  if (!fs::is_directory(kCorpus / "b")) GTEST_SKIP() << "BMP corpus not found at " << kCorpus;
  testing::ScopedConfigHome config;
  for (const char* folder : {"q", "b"}) {
    for (const auto& entry : fs::directory_iterator(kCorpus / folder)) {
      testing::TempDir film;
      testing::TempDir out;
      // The fixed name makes the full error line known in advance, whatever the corpus file is
      // called.
      fs::copy_file(entry.path(), film.Path() / "img1.bmp");
      for (const char* mode : {"mono", "mean", "rgb"}) {
        const auto r = Convert(film.Str(), out.Str(), std::string("--mode ") + mode);
        // A refusal needs exit code 1 and a known message: the bitmap error must be the whole
        // error text, while the French one may appear anywhere in it.
        const bool refused = r.ExitCode == 1 && (r.Err == "vantelor-convert: " + (film.Path() / "img1.bmp").string() + ": Bitmap image is not valid\n" ||
                                                 r.Err.find("24 ou 32 bits") != std::string::npos);
        EXPECT_TRUE(r.ExitCode == 0 || refused) << entry.path() << " " << mode << ": exit " << r.ExitCode << " " << r.Err;
      }
    }
  }
}

}  // namespace
}  // namespace vantelor
