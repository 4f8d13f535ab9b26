#include "platform/dir_search.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "platform/errors.h"
#include "tests/support/bmp_writer.h"
#include "tests/support/file_times.h"
#include "tests/support/live_hold.h"
#include "tests/support/posix_only.h"
#include "tests/support/temp_dir.h"

namespace vantelor {
namespace {

std::vector<std::string> Names(const std::vector<FoundFile>& files) {
  std::vector<std::string> names;
  for (const FoundFile& f : files) names.push_back(f.Name);
  return names;
}

TEST(DirSearchTest, MatchesWithoutCaseAndListsByNameIgnoringCase) {
  testing::TempDir dir;
  for (const char* name : {"img2.bmp", "IMG10.BMP", "img1.bmp", "Img_b.bmp", "img_A.bmp", "img3.bmp.txt", "xim.bmp",
                           ".img4.bmp", "img.bmp"}) {
    testing::WriteFileBytes(dir / name, {1});
  }
  std::filesystem::create_directory(dir.Path() / "img5.bmp");
  EXPECT_EQ(Names(FindFiles(dir.Str(), "img*.bmp")),
            (std::vector<std::string>{"img.bmp", "img1.bmp", "IMG10.BMP", "img2.bmp", "img_A.bmp", "Img_b.bmp"}));
}

TEST(DirSearchTest, WildcardsInThePatternActAsTheyDoInAFolderSearch) {
  EXPECT_TRUE(WildcardMatch("i?g*.bmp", "IMG7.BMP"));
  EXPECT_TRUE(WildcardMatch("*.bmp", ".bmp"));
  EXPECT_FALSE(WildcardMatch("img*.bmp", "img7.bmpx"));
  EXPECT_FALSE(WildcardMatch("img *.bmp", "img7.bmp"));
  EXPECT_TRUE(WildcardMatch("é*.bmp", "Éclat.bmp"));
}

TEST(DirSearchTest, MissingFolderGivesNothingAndTimesAreTheFilesOwn) {
  EXPECT_TRUE(FindFiles("/no/such/folder", "*.bmp").empty());
  testing::TempDir dir;
  testing::WriteFileBytes(dir / "a.bmp", {1});
  // A fraction of a second finer than any millisecond, in the finest step the system keeps.
  testing::SetLastWriteTime(dir.Path() / "a.bmp", 983739913, 999'500'000 + testing::kFileTimeStepNanos);
  const auto files = FindFiles(dir.Str(), "*.bmp");
  ASSERT_EQ(files.size(), 1u);
  // The last-write time to the nanosecond, not cut to its second.
  EXPECT_EQ(files[0].LastWriteTime, 983739913'999'500'000 + testing::kFileTimeStepNanos);
  EXPECT_TRUE(FileExists(dir / "a.bmp"));
  EXPECT_FALSE(FileExists(dir.Str()));
  EXPECT_TRUE(FolderExists(dir.Str()));
}

TEST(DirSearchTest, HiddenFilesAreSkippedEvenWhenThePatternMatchesThem) {
  testing::TempDir dir;
  for (const char* name : {".hidden.bmp", ".bmp", "seen.bmp"}) testing::WriteFileBytes(dir / name, {1});
  EXPECT_EQ(Names(FindFiles(dir.Str(), "*.bmp")), std::vector<std::string>{"seen.bmp"});
}

// NTFS sorts by upper-cased UTF-16 units: "ÿ" sorts as "Ÿ" (U+0178), after "Ā" (U+0100) and before
// "ƀ" (U+0180); names equal but for that letter's case keep the order of what follows it.
TEST(DirSearchTest, LatinLettersSortByTheirUpperCaseAsNtfsDoes) {
  testing::TempDir dir;
  const std::vector<std::string> order = {"i\xC3\x9E.bmp",        // Þ U+00DE
                                          "i\xC4\x81.bmp",        // ā U+0101, as Ā
                                          "i\xC5\xB8" "1.bmp",     // Ÿ1
                                          "i\xC3\xBF" "2.bmp",     // ÿ2, as Ÿ2
                                          "i\xC5\xB8" "3.bmp",     // Ÿ3
                                          "i\xC6\x80.bmp"};       // ƀ U+0180
  for (const std::string& name : order) testing::WriteFileBytes(dir / name, {1});
  EXPECT_EQ(Names(FindFiles(dir.Str(), "i*.bmp")), order);
}

// A matching name whose status cannot be read is a frame that would silently go missing: an error
// naming it. One that is gone since the folder was read is simply not there.
TEST(DirSearchTest, AFrameWhoseStatusFailsIsAnErrorNamingIt) {
  VANTELOR_POSIX_ONLY("the Windows search takes each file's status from the folder listing itself");
  struct Case {
    const char* Name;
    const char* Target;  // of the symbolic link put under that name
    const char* Message;
  };
  const Case cases[] = {
      {"img2.bmp", "img2.bmp", "I/O error 1040"},  // a link to itself: too many levels of links
      {"img3.bmp", "nowhere.bmp", "File not found"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    testing::TempDir dir;
    testing::WriteFileBytes(dir / "img1.bmp", {1});
    std::filesystem::create_symlink(c.Target, PathFromUtf8(dir / c.Name));
    try {
      FindFiles(dir.Str(), "img*.bmp");
      FAIL() << "listed";
    } catch (const IoError& e) {
      EXPECT_STREQ(e.what(), c.Message);
      EXPECT_EQ(e.Path(), dir / c.Name);
    }
  }
}

TEST(DirSearchTest, AnOutputNameIsTakenByAnythingButAFolder) {
  testing::TempDir dir;
  testing::WriteFileBytes(dir / "file", {1});
  std::filesystem::create_directory(dir.Path() / "folder");
  for (const char* taken : {"file"}) EXPECT_TRUE(OutputNameTaken(dir / taken)) << taken;
  for (const char* free : {"folder", "missing", ""}) EXPECT_FALSE(OutputNameTaken(free[0] ? dir / free : "")) << free;
}

TEST(DirSearchTest, LinksAndFifosTakeAnOutputNameTooADanglingLinkIncluded) {
  VANTELOR_POSIX_ONLY("symbolic links need a privilege on Windows, which has no FIFOs in folders");
  testing::TempDir dir;
  std::filesystem::create_directory(dir.Path() / "folder");
  std::filesystem::create_symlink("nowhere", dir.Path() / "dangling");
  std::filesystem::create_symlink("folder", dir.Path() / "to-folder");
  ASSERT_TRUE(testing::MakeFifo(dir / "fifo"));
  for (const char* taken : {"dangling", "to-folder", "fifo"}) EXPECT_TRUE(OutputNameTaken(dir / taken)) << taken;
}

}  // namespace
}  // namespace vantelor
