#include "platform/dir_search.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "tests/support/bmp_writer.h"
#include "tests/support/file_times.h"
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
  testing::SetLastWriteTime(dir.Path() / "a.bmp", 983739913, 500000000);  // the half second is dropped
  const auto files = FindFiles(dir.Str(), "*.bmp");
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(files[0].LastWriteSeconds, 983739913);
  EXPECT_TRUE(FileExists(dir / "a.bmp"));
  EXPECT_FALSE(FileExists(dir.Str()));
  EXPECT_TRUE(FolderExists(dir.Str()));
}

}  // namespace
}  // namespace vantelor
