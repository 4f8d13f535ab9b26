// Two batch runs of different films into one folder at the same moment, with never: whichever run
// reaches a name first keeps it, the other stops there, and no file is replaced.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "tests/support/bmp_writer.h"
#include "tests/support/child_process.h"
#include "tests/support/config_home.h"
#include "tests/support/output_files.h"
#include "tests/support/temp_dir.h"

namespace vantelor {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

constexpr int kFrames = 150;

// The samples of an output file, without its header (which holds the clock of its writing).
Bytes DataOf(const fs::path& path) {
  const Bytes bytes = testing::ReadFileBytes(path.string());
  const std::size_t header = path.extension() == ".fit" ? 2880 : 290;
  return bytes.size() < header ? Bytes{} : Bytes(bytes.begin() + static_cast<std::ptrdiff_t>(header), bytes.end());
}

// "i" + number + extension, built step by step (GCC 12 warns wrongly about the chained form).
std::string OutputName(int i, const char* extension) {
  std::string name = "i";
  name += std::to_string(i);
  name += extension;
  return name;
}

class ConcurrentRunsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int film = 0; film < 2; ++film) {
      for (int i = 1; i <= kFrames; ++i) {
        testing::WriteFileBytes(films_[film] / ("img" + std::to_string(i) + ".bmp"),
                                testing::EncodeBmp24(16, 8, [=](int x, int) {
                                  return Colour{static_cast<std::uint8_t>(film * 100 + x), 0, 0};
                                }));
      }
    }
  }
  std::vector<std::string> Command(int film, const fs::path& out) const {
    return {VANTELOR_CONVERT, films_[film].Str(), "-o", out.string(), "-q", "--pic", "--fits", "8",
            "--overwrite", "never", "--obs-time", "2001-03-04T21:05:12", "-j", "4"};
  }

  testing::ScopedConfigHome config_;
  testing::TempDir films_[2];
  testing::TempDir references_[2];
};

TEST_F(ConcurrentRunsTest, NeverKeepsEveryFileOfTheRunThatWroteItFirst) {
  // Each film alone, for the bytes each run writes.
  for (int film = 0; film < 2; ++film) ASSERT_EQ(testing::RunChild(Command(film, references_[film].Path())).ExitCode, 0);
  const Bytes pic[2] = {DataOf(references_[0].Path() / "i1.pic"), DataOf(references_[1].Path() / "i1.pic")};
  const Bytes fit[2] = {DataOf(references_[0].Path() / "i1.fit"), DataOf(references_[1].Path() / "i1.fit")};
  ASSERT_NE(pic[0], pic[1]);

  for (int round = 0; round < 5; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    testing::TempDir out;
    testing::ChildProcess first(Command(0, out.Path()));
    testing::ChildProcess second(Command(1, out.Path()));
    const testing::ChildResult results[2] = {first.Wait(), second.Wait()};
    // A run that met a file of the other stopped (3); at most one of them completed.
    for (const testing::ChildResult& r : results) EXPECT_TRUE(r.ExitCode == 0 || r.ExitCode == 3) << r.Err;
    EXPECT_FALSE(results[0].ExitCode == 0 && results[1].ExitCode == 0);

    for (int i = 1; i <= kFrames; ++i) {
      const fs::path picPath = out.Path() / OutputName(i, ".pic");
      const fs::path fitPath = out.Path() / OutputName(i, ".fit");
      if (!fs::exists(picPath)) {
        EXPECT_FALSE(fs::exists(fitPath)) << i;  // a FITS file comes after its frame's PIC file
        continue;
      }
      const Bytes data = DataOf(picPath);
      ASSERT_TRUE(data == pic[0] || data == pic[1]) << picPath;
      // Frame i's FITS file, when there, comes from the film of its PIC file.
      if (fs::exists(fitPath)) {
        EXPECT_EQ(DataOf(fitPath), fit[data == pic[0] ? 0 : 1]) << fitPath;
      }
    }
    for (const std::string& name : testing::NamesIn(out.Path())) EXPECT_FALSE(testing::IsTemporaryName(name)) << name;
  }
}

}  // namespace
}  // namespace vantelor
