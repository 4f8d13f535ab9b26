// A file's identity is the file's, not its path's: every spelling of a path that leads to it gives the
// same identity, another file (even a copy) another one, and nothing there none.
#include "platform/file_identity.h"

#include <gtest/gtest.h>

#include "platform/dir_search.h"
#include "tests/support/bmp_writer.h"
#include "tests/support/temp_dir.h"

namespace vantelor {
namespace {

TEST(FileIdentityTest, EveryPathToAFileGivesItsIdentity) {
  testing::TempDir dir;
  const std::string sep(1, kPathSeparator);
  testing::WriteFileBytes(dir / "a.ser", {1, 2, 3});
  testing::WriteFileBytes(dir / "b.ser", {1, 2, 3});
  const std::optional<FileIdentity> a = IdentityOf(dir / "a.ser");
  ASSERT_TRUE(a.has_value());
  const std::string name = Utf8FromPath(dir.Path().filename());
  for (const std::string& path : {dir / ("." + sep + "a.ser"), dir / (".." + sep + name + sep + "a.ser"),
                                  dir.Str() + sep + sep + "a.ser"}) {
    EXPECT_EQ(IdentityOf(path), a) << path;
  }
  EXPECT_NE(IdentityOf(dir / "b.ser"), a);
  EXPECT_NE(IdentityOf(dir.Str()), a);
  EXPECT_EQ(IdentityOf(dir / "c.ser"), std::nullopt);
  EXPECT_EQ(IdentityOf(dir / ("a.ser" + sep + "x")), std::nullopt);
  EXPECT_EQ(IdentityOf(""), std::nullopt);
}

}  // namespace
}  // namespace vantelor
