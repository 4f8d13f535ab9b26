// The names of an output folder as a run lists them: what the listing found may stand, letter case
// aside; anything else is taken as absent without a look-up, and a commit that must not replace still
// refuses a file made since; a folder never listed, or one that cannot be read, leaves every name to a
// look-up.
#include "platform/output_folder_names.h"

#include <gtest/gtest.h>

#include "platform/byte_file.h"
#include "platform/dir_search.h"
#include "tests/support/bmp_writer.h"
#include "tests/support/temp_dir.h"

namespace vantelor {
namespace {

TEST(OutputFolderNamesTest, ListedNamesAndCommitsMayStandOthersDoNot) {
  testing::TempDir dir;
  const std::string sep(1, kPathSeparator);
  testing::WriteFileBytes(dir / "i1.pic", {1});
  testing::WriteFileBytes(dir / ".hidden", {1});
  EXPECT_TRUE(MayStand(dir / "i2.pic")) << "a folder not listed yet";
  for (const std::string& folder : {dir.Str(), dir.Str() + sep}) {
    SCOPED_TRACE(folder);
    ListOutputFolder(folder);
    EXPECT_TRUE(MayStand(dir / "i1.pic"));
    EXPECT_TRUE(MayStand(dir / "I1.PIC"));
    EXPECT_TRUE(MayStand(dir / ".hidden"));
    EXPECT_FALSE(MayStand(dir / "i2.pic"));
    EXPECT_FALSE(MayStand(dir.Str() + sep + sep + "i2.pic"));
    EXPECT_TRUE(MayStand(dir / ("sub" + sep + "i2.pic"))) << "another folder";
  }
  // Made after the listing: not seen until the next listing (the commits that must not replace see it
  // themselves).
  testing::WriteFileBytes(dir / "i3.pic", {1});
  EXPECT_FALSE(MayStand(dir / "i3.pic"));
  OutputFile late(dir / "i3.pic");
  late.Write(std::vector<std::uint8_t>{8});
  EXPECT_FALSE(late.Commit(CommitMode::NoReplace));
  EXPECT_EQ(testing::ReadFileBytes(dir / "i3.pic"), std::vector<std::uint8_t>{1});
  ListOutputFolder(dir.Str());
  EXPECT_TRUE(MayStand(dir / "i3.pic"));
  // Gone, or never there: every name is left to a look-up.
  ListOutputFolder(dir / "missing");
  EXPECT_TRUE(MayStand(dir / ("missing" + sep + "i1.pic")));
}

}  // namespace
}  // namespace vantelor
