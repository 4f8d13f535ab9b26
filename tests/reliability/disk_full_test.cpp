// A disk that fills up partway through a run of the batch command. RLIMIT_FSIZE, with SIGXFSZ ignored,
// makes every write past the limit fail with EFBIG, for root too.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "tests/support/bmp_writer.h"
#include "tests/support/child_process.h"
#include "tests/support/posix_only.h"
#include "tests/support/config_home.h"
#include "tests/support/output_files.h"
#include "tests/support/temp_dir.h"

namespace vantelor {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

class DiskFullTest : public ::testing::Test {
 protected:
  // Two small frames, then a larger one: a limit between their file sizes fails on the third.
  void WriteFilm(int variant) {
    const int sizes[][2] = {{40, 30}, {40, 30}, {80, 60}};
    for (int i = 0; i < 3; ++i) {
      testing::WriteFileBytes(film_ / ("img" + std::to_string(i + 1) + ".bmp"),
                              testing::EncodeBmp24(sizes[i][0], sizes[i][1], [=](int x, int y) {
                                return Colour{static_cast<std::uint8_t>(x * variant), static_cast<std::uint8_t>(y + i),
                                              static_cast<std::uint8_t>(variant * 40)};
                              }));
    }
  }
  testing::ChildResult Convert(const fs::path& out, const testing::ChildOptions& options = {}) {
    return testing::RunChild({VANTELOR_CONVERT, film_.Str(), "-o", out.string(), "-q", "--pic", "--fits", "16",
                              "--overwrite", "all", "--obs-time", "2001-03-04T21:05:12"},
                             options);
  }
  static std::map<std::string, Bytes> Contents(const fs::path& folder) {
    std::map<std::string, Bytes> files;
    for (const std::string& name : testing::NamesIn(folder)) files[name] = testing::ReadFileBytes((folder / name).string());
    return files;
  }

  // A FITS header holds the clock of its writing; the rest of a file is the same from run to run.
  static bool SameOutput(const std::string& name, const Bytes& a, const Bytes& b) {
    const std::size_t from = name.ends_with(".fit") ? 2880 : 0;
    return a.size() == b.size() && a.size() >= from && std::equal(a.begin() + from, a.end(), b.begin() + from);
  }

  testing::ScopedConfigHome config_;
  testing::TempDir film_;
  testing::TempDir out_;
  testing::TempDir reference_;
};

TEST_F(DiskFullTest, TheFailingFileKeepsItsEarlierVersionAndLeavesNoTemporary) {
  VANTELOR_POSIX_ONLY("a file-size limit stands in for a full disk");
  WriteFilm(1);
  ASSERT_EQ(Convert(out_.Path()).ExitCode, 0);
  const std::map<std::string, Bytes> before = Contents(out_.Path());
  ASSERT_EQ(before.size(), 6u);
  WriteFilm(3);
  ASSERT_EQ(Convert(reference_.Path()).ExitCode, 0);
  const std::map<std::string, Bytes> after = Contents(reference_.Path());
  ASSERT_NE(after.at("i3.pic"), before.at("i3.pic"));

  struct Case {
    std::uint64_t Limit;
    std::vector<std::string> Replaced;  // the rest keep their earlier bytes
    std::string Failing;                // the file the error names
  };
  // Lengths: i1 and i2 2690 (PIC) and 5760 (FITS); i3 9890 and 14400.
  const Case cases[] = {
      {100, {}, "i1.pic"},                                          // the first header already fails
      {6000, {"i1.fit", "i1.pic", "i2.fit", "i2.pic"}, "i3.pic"},   // the third PIC fails partway
      {10000, {"i1.fit", "i1.pic", "i2.fit", "i2.pic", "i3.pic"}, "i3.fit"},  // the third FITS fails partway
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("limit " + std::to_string(c.Limit));
    for (const auto& [name, bytes] : before) testing::WriteFileBytes(out_ / name, bytes);
    const testing::ChildResult r = Convert(out_.Path(), testing::ChildOptions().WithFileSizeLimit(c.Limit));
    EXPECT_EQ(r.ExitCode, 1);
    EXPECT_EQ(r.Err, "vantelor-convert: " + (out_ / c.Failing) + ": Disk full\n");
    const std::map<std::string, Bytes> now = Contents(out_.Path());
    ASSERT_EQ(testing::NamesIn(out_.Path()), testing::NamesIn(reference_.Path()));  // no temporary
    for (const auto& [name, bytes] : now) {
      const bool replaced = std::find(c.Replaced.begin(), c.Replaced.end(), name) != c.Replaced.end();
      if (!replaced) {
        EXPECT_EQ(bytes, before.at(name)) << name;
      } else {
        EXPECT_TRUE(SameOutput(name, bytes, after.at(name))) << name;
      }
    }
  }
}

// The status lines go to a full disk while the files go to a good one: the files are whole, but the
// command does not report a success that was never shown.
TEST_F(DiskFullTest, StatusLinesThatCannotBeWrittenFailTheCommand) {
  VANTELOR_POSIX_ONLY("/dev/full stands in for a full disk");
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
  WriteFilm(1);
  const std::vector<std::string> command = {VANTELOR_CONVERT, film_.Str(), "-o", out_.Str(), "--fits", "8"};
  testing::ChildResult r = testing::RunChild(command, testing::ChildOptions().WithStdout("/dev/full"));
  EXPECT_EQ(r.ExitCode, 1);
  EXPECT_EQ(r.Err, "vantelor-convert: Disk full\n");
  EXPECT_EQ(testing::NamesIn(out_.Path()),
            (std::vector<std::string>{"i1.fit", "i1.pic", "i2.fit", "i2.pic", "i3.fit", "i3.pic"}));
  EXPECT_EQ(fs::file_size(out_ / "i3.pic"), testing::PicLength(80, 60));

  // Quiet, nothing is written there, and the same run succeeds.
  std::vector<std::string> quiet = command;
  quiet.insert(quiet.end(), {"-q", "--overwrite", "all"});
  r = testing::RunChild(quiet, testing::ChildOptions().WithStdout("/dev/full"));
  EXPECT_EQ(r.ExitCode, 0) << r.Err;
}

}  // namespace
}  // namespace vantelor
