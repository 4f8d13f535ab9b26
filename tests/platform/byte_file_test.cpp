#include "platform/byte_file.h"

#include <filesystem>
#include <set>
#include <gtest/gtest.h>

#include "platform/errors.h"
#include "platform/temporary_files.h"
#include "platform/temporary_registry.h"
#include "tests/support/bmp_writer.h"
#include "tests/support/live_hold.h"
#include "tests/support/posix_only.h"
#include "tests/support/temp_dir.h"

namespace vantelor {
namespace {

std::set<std::string> Names(const testing::TempDir& dir) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) names.insert(Utf8FromPath(entry.path().filename()));
  return names;
}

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

// A commit that must not replace keeps whatever stands under the name, a dangling link included.
TEST(OutputFileTest, NoReplaceCommitKeepsAStandingFile) {
  struct Case {
    const char* what;
    void (*Prepare)(const std::string& path);
    bool committed;
  };
  std::vector<Case> cases = {
      {"nothing there", [](const std::string&) {}, true},
      {"a file", [](const std::string& path) { testing::WriteFileBytes(path, {9, 9}); }, false},
  };
  // Symbolic links need a privilege on Windows.
  if (!testing::kOnWindows) {
    cases.push_back({"a dangling link", [](const std::string& path) { std::filesystem::create_symlink("gone", path); }, false});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::TempDir dir;
    const std::string path = dir / "a.fit";
    c.Prepare(path);
    OutputFile file(path);
    const std::uint8_t bytes[] = {1, 2, 3};
    file.Write(bytes);
    EXPECT_EQ(file.Commit(CommitMode::NoReplace), c.committed);
    EXPECT_EQ(EntryCount(dir), 1u);  // no temporary either way
    const auto status = std::filesystem::symlink_status(path);
    if (c.committed) {
      EXPECT_EQ(testing::ReadFileBytes(path), (std::vector<std::uint8_t>{1, 2, 3}));
    } else if (std::filesystem::is_symlink(status)) {
      EXPECT_EQ(std::filesystem::read_symlink(path), "gone");
    } else {
      EXPECT_EQ(testing::ReadFileBytes(path), (std::vector<std::uint8_t>{9, 9}));
    }
  }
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

// A write-protected file is the user's word that it must stay: the rename of a commit would replace it
// regardless of its protection, so the file is refused before anything is written.
TEST(OutputFileTest, AWriteProtectedFileIsRefusedAndKeptAsItIs) {
  testing::TempDir dir;
  const std::string path = dir / "a.fit";
  testing::WriteFileBytes(path, {9, 9});
  namespace fs = std::filesystem;
  fs::permissions(PathFromUtf8(path), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  try {
    OutputFile file(path);
    FAIL() << "opened";
  } catch (const IoError& e) {
    EXPECT_STREQ(e.what(), "File access denied");
    EXPECT_EQ(e.Path(), path);
  }
  EXPECT_EQ(testing::ReadFileBytes(path), (std::vector<std::uint8_t>{9, 9}));
  EXPECT_EQ(EntryCount(dir), 1u);
  // Any write bit is enough: the owner's protection is what counts here, as it is on Windows.
  fs::permissions(PathFromUtf8(path), fs::perms::owner_write, fs::perm_options::add);
  OutputFile writable(path);
  writable.Commit();
}

// Temporaries of a killed run are found by their exact form and removed; anything else stays, a
// temporary that a live process holds locked included.
TEST(OutputFileTest, StaleTemporariesOfTheSameNameAreRemoved) {
  testing::TempDir dir;
  const std::vector<std::string> stale = {".a.fit.0a1b2c.part", ".a.fit.ffffff.part"};
  const std::vector<std::string> kept = {
      ".a.fit.ABCDEF.part",  // upper-case digits: not ours
      ".a.fit.0a1b2.part",   // five digits
      ".a.fit.0a1b2c.parts", ".a.fit.0a1b2c.tmp", "a.fit.0a1b2c.part", ".b.fit.0a1b2c.part",
      ".xa.fit.0a1b2c.part", ".a.fit.x.0a1b2c.part", ".a.fit.123456.part",  // the last one locked
  };
  for (const auto& name : stale) testing::WriteFileBytes(dir / name, {1});
  for (const auto& name : kept) testing::WriteFileBytes(dir / name, {2});
  {
    const testing::LiveHold held(dir / ".a.fit.123456.part");
    ASSERT_TRUE(held.Held());
    OutputFile file(dir / "a.fit");
    file.Commit();
  }
  std::set<std::string> expected(kept.begin(), kept.end());
  expected.insert("a.fit");
  EXPECT_EQ(Names(dir), expected);
}

// The longest name a folder takes (255 bytes) is writable: the temporary's name is shortened to fit,
// the same way every time, so that a stale temporary of a long name is still found.
TEST(OutputFileTest, NamesUpToTheFolderLimitAreWritableAndTheirStaleTemporariesFound) {
  for (const std::size_t length : {std::size_t{242}, std::size_t{243}, std::size_t{255}}) {
    SCOPED_TRACE(length);
    testing::TempDir dir;
    const std::string name = std::string(length - 4, 'n') + ".pic";
    const std::string stale = std::string(".").append(TemporaryNamePart(name)).append(".abcdef.part");
    ASSERT_LE(stale.size(), 255u);
    testing::WriteFileBytes(dir / stale, {1});
    {
      OutputFile file(dir / name);
      const std::uint8_t bytes[] = {7};
      file.Write(bytes);
      file.Commit();
    }
    EXPECT_EQ(Names(dir), std::set<std::string>{name});
  }
}

TEST(TemporaryNameTest, LongNamesAreShortenedOnACharacterBoundaryAndStayApart) {
  const std::string fits(242, 'a');
  EXPECT_EQ(TemporaryNamePart(fits), fits);
  const std::string a = std::string(243, 'a');
  const std::string b = std::string(242, 'a') + "b";
  EXPECT_NE(TemporaryNamePart(a), TemporaryNamePart(b));
  EXPECT_EQ(TemporaryNamePart(a), TemporaryNamePart(std::string(243, 'a')));
  for (const std::string& name : {a, b}) EXPECT_LE(TemporaryNamePart(name).size() + 13, 255u);
  // "é" is two bytes; a cut between them would leave a broken character.
  std::string accents;
  while (accents.size() < 250) accents += "\xC3\xA9";
  const std::string part = TemporaryNamePart(accents);
  const std::size_t kept = part.find('~');
  ASSERT_NE(kept, std::string::npos);
  EXPECT_EQ(kept % 2, 0u);
  std::string back;
  EXPECT_TRUE(IsTemporaryName(std::string(".").append(part).append(".012345.part"), back));
  EXPECT_EQ(back, part);
}

// What a signal's clean-up removes: every temporary alive at that moment, and any made after it.
TEST(TemporaryRegistryTest, LiveTemporariesAreRegisteredUntilCommittedOrDiscarded) {
  testing::TempDir dir;
  const std::size_t before = RegisteredTemporaryCount();
  {
    OutputFile committed(dir / "a.fit");
    OutputFile discarded(dir / "b.fit");
    EXPECT_EQ(RegisteredTemporaryCount(), before + 2);
    OutputFile moved(std::move(discarded));
    EXPECT_EQ(RegisteredTemporaryCount(), before + 2);
    committed.Commit();
  }
  EXPECT_EQ(RegisteredTemporaryCount(), before);
  EXPECT_EQ(Names(dir), std::set<std::string>{"a.fit"});
}

// A positioned write replaces bytes already written, or leaves a gap of zeros past the end, and the
// sequential writes go on where they were.
TEST(OutputFileTest, WriteAtReplacesInPlaceAndKeepsTheWritePosition) {
  testing::TempDir dir;
  const std::string path = dir / "a.ser";
  {
    OutputFile file(path);
    const std::uint8_t head[] = {0, 0, 0, 0}, body[] = {5, 6}, count[] = {9, 8}, beyond[] = {7};
    file.Write(head);
    file.WriteAt(1, count);
    file.Write(body);
    file.WriteAt(8, beyond);
    EXPECT_FALSE(std::filesystem::exists(path));
    file.Commit();
  }
  EXPECT_EQ(testing::ReadFileBytes(path), (std::vector<std::uint8_t>{0, 9, 8, 0, 5, 6, 0, 0, 7}));
  EXPECT_EQ(EntryCount(dir), 1u);
}

}  // namespace
}  // namespace vantelor
