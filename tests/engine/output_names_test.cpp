#include "engine/output_names.h"

#include <gtest/gtest.h>

#include "engine/path_text.h"
#include "platform/dir_search.h"
#include "platform/errors.h"

namespace vantelor {
namespace {

TEST(PathTextTest, AddBackslashAppendsOneSeparator) {
  const std::string sep(1, kPathSeparator);
  EXPECT_EQ(AddBackslash(""), sep);
  EXPECT_EQ(AddBackslash("out"), "out" + sep);
  EXPECT_EQ(AddBackslash("out" + sep), "out" + sep);
}

TEST(PathTextTest, PadWithZerosAddsAtMostTwelve) {
  EXPECT_EQ(PadWithZeros("5", 3), "005");
  EXPECT_EQ(PadWithZeros("5", 20), "0000000000005");
  EXPECT_EQ(PadWithZeros("5", 0), "5");
  EXPECT_EQ(PadWithZeros("5", -4), "5");
  EXPECT_EQ(PadWithZeros("5", 1), "5");
  EXPECT_EQ(PadWithZeros("-3", 4), "00-3");
  EXPECT_EQ(PadWithZeros(" 7 ", 3), "007");
  EXPECT_EQ(PadWithZeros("12345", 3), "12345");
}

struct NameCase {
  const char* file;
  const char* inputPrefix;
  bool keepName;
  bool fixedWidth;
  int width;
  int runIndex;
  OutputName expected;
};

void PrintTo(const NameCase& c, std::ostream* os) { *os << c.file << " prefix '" << c.inputPrefix << "'"; }

class OutputNamesTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(OutputNamesTest, NamesTheOutputs) {
  const NameCase& c = GetParam();
  ConversionOptions options;
  options.InputPrefix = c.inputPrefix;
  options.OutputPrefix = " i ";
  options.KeepFrameName = c.keepName;
  options.FixedWidth = c.fixedWidth;
  options.NumberWidth = c.width;
  EXPECT_EQ(NameOutputs(c.file, options, c.runIndex), c.expected) << c.file;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OutputNamesTest,
    ::testing::Values(NameCase{"img1.bmp", "img", false, false, 2, 1, {"i", "1"}},
                      NameCase{"img10.bmp", "img", false, false, 2, 3, {"i", "10"}},
                      NameCase{"img2.bmp", "img", false, true, 3, 2, {"i", "002"}},
                      NameCase{"img10.bmp", "img", false, true, 3, 3, {"i", "010"}},
                      NameCase{"img0007.bmp", "img", false, false, 2, 1, {"i", "7"}},
                      NameCase{"imgA.bmp", "img", false, false, 2, 4, {"i", "4"}},
                      NameCase{"img2147483647.bmp", "img", false, false, 2, 5, {"i", "5"}},
                      NameCase{"img2147483648.bmp", "img", false, false, 2, 5, {"i", "5"}},
                      NameCase{"img-3.bmp", "img", false, true, 4, 1, {"i", "00-3"}},
                      NameCase{"img5.bmp", "img", false, true, 20, 1, {"i", "0000000000005"}},
                      NameCase{"img5.bmp", "img", false, true, 0, 1, {"i", "5"}},
                      NameCase{"img5.bmp", "img", false, true, -2, 1, {"i", "5"}},
                      NameCase{"img12.old.bmp", "img", false, false, 2, 1, {"i", "12"}},
                      NameCase{"img12.old.bmp", "img", true, false, 2, 1, {"img12", ""}},
                      NameCase{"a.1.bmp", "a", true, false, 2, 1, {"a", ""}},
                      NameCase{"IMG8.BMP", "img", false, false, 2, 1, {"i", "8"}},
                      NameCase{"img5.bmp", "im", false, false, 2, 6, {"i", "6"}},
                      NameCase{"img5.bmp", "img ", false, false, 2, 1, {"i", "5"}},
                      NameCase{"img$1F.bmp", "img", false, false, 2, 1, {"i", "31"}},
                      NameCase{"éclat9.bmp", "é", false, false, 2, 6, {"i", "6"}},
                      NameCase{"éclat9.bmp", "éclat", false, false, 2, 1, {"i", "9"}},
                      NameCase{"img5.bmp", "img", true, true, 9, 1, {"img5", ""}}));

}  // namespace
}  // namespace vantelor
