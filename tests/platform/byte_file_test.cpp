#include "platform/byte_file.h"

#include <filesystem>
#include <gtest/gtest.h>

#include "platform/errors.h"
#include "tests/support/bmp_writer.h"
#include "tests/support/temp_dir.h"

namespace vantelor {
namespace {

std::size_t EntryCount(const testing::TempDir& dir) {
  std::size_t n = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.Path())) ++n;
  return n;
}

TEST(OutputFileTest, AppearsOnlyOnCommit) {
  testing::TempDir dir;
  const std::string path = dir / "a.fit";
  testing::WriteFileBytes(path, {9, 9});
  {
    OutputFile file(path);
    const std::uint8_t bytes[] = {1, 2, 3};
    file.Write(bytes);
    EXPECT_EQ(testing::ReadFileBytes(path), (std::vector<std::uint8_t>{9, 9}));
    file.Commit();
  }
  EXPECT_EQ(testing::ReadFileBytes(path), (std::vector<std::uint8_t>{1, 2, 3}));
  EXPECT_EQ(EntryCount(dir), 1u);
}

TEST(OutputFileTest, WithoutCommitLeavesTheEarlierFileAndNoTemporary) {
  testing::TempDir dir;
  const std::string path = dir / "a.fit";
  testing::WriteFileBytes(path, {9, 9});
  {
    OutputFile file(path);
    const std::uint8_t bytes[] = {1};
    file.Write(bytes);
  }
  EXPECT_EQ(testing::ReadFileBytes(path), (std::vector<std::uint8_t>{9, 9}));
  EXPECT_EQ(EntryCount(dir), 1u);
}

TEST(OutputFileTest, FailuresCarryTheMessageOfTheirCode) {
  testing::TempDir dir;
  std::filesystem::create_directory(dir.Path() / "folder.fit");
  struct Case {
    std::string path;
    const char* message;
  };
  for (const Case& c : {Case{dir / "missing/a.fit", "Invalid filename"}, Case{dir / "folder.fit", "File access denied"}}) {
    try {
      OutputFile file(c.path);
      FAIL() << c.path;
    } catch (const IoError& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
  EXPECT_EQ(IoError::MessageFor(2), "File not found");
  EXPECT_EQ(IoError::MessageFor(101), "Disk full");
  EXPECT_EQ(IoError::MessageFor(32), "I/O error 32");
}

}  // namespace
}  // namespace vantelor
