/*
 * Checks the settings store from the text up: first ParseRegFile and FormatRegFile on strings,
 * then Registry working over a store file in a scratch folder. A fixture test typically puts a
 * store in place, opens the key, reads or writes values, closes the key and looks at the file or
 * opens it again. Errors are part of the contract, so line numbers and messages are compared, not
 * just the fact of a failure. Text values carry their terminating zero in the data throughout,
 * which is why the expected bytes are built with a helper.
 */
#include "platform/registry.h"

#include <gmock/gmock.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <functional>

#include <filesystem>
#include <sstream>

#include "platform/errors.h"
#include "platform/reg_file.h"
#include "tests/support/config_home.h"
#include "tests/support/live_hold.h"
#include "tests/support/posix_only.h"

namespace vantelor {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Gives the bytes of a stored text, its terminating zero included: "x" becomes two bytes. Data
// without that zero, or with one inside, has to be spelled out by hand in the tests.
Bytes TextBytes(std::string_view text) {
  Bytes bytes(text.begin(), text.end());
  bytes.push_back(0);
  return bytes;
}

constexpr const char* kKey = "HKEY_CURRENT_USER\\Software\\Selvarin\\Lumo";

// One text with its outcome. ErrorLine decides which half is checked: 0 expects the values under
// kKey, anything else the number of the bad line, counted from 1.
struct ParseCase {
  const char* Label;
  std::string Text;
  std::vector<RegValue> Values;  // expected when ErrorLine is 0
  int ErrorLine = 0;
};

// GoogleTest prints a parameter through this operator, so a failure shows the label instead of the
// bytes of the struct.
std::ostream& operator<<(std::ostream& out, const ParseCase& c) { return out << c.Label; }

class ParseRegFileTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseRegFileTest, ReadsValuesOrNamesTheBadLine) {
  const ParseCase& c = GetParam();
  RegParseResult result = ParseRegFile(c.Text);
  // Only the line is fixed for an error; the wording of the message is free as long as there is
  // one.
  if (c.ErrorLine != 0) {
    ASSERT_FALSE(result.Ok());
    EXPECT_EQ(result.Error->Line, c.ErrorLine) << result.Error->Message;
    EXPECT_FALSE(result.Error->Message.empty());
  } else {
    ASSERT_TRUE(result.Ok()) << "line " << result.Error->Line << ": " << result.Error->Message;
    EXPECT_EQ(result.File.KeyName, kKey);
    EXPECT_EQ(result.File.Values, c.Values);
  }
}

const std::string kHead = std::string("REGEDIT4\n\n[") + kKey + "]\n";

INSTANTIATE_TEST_SUITE_P(
    Cases, ParseRegFileTest,
    ::testing::Values(
        ParseCase{"TheExportedSample",
                  kHead + "\"FilmDir\"=\"C:\\\\Program Files\\\\Connectix\\\\QuickCam\\\\film\"\n"
                          "\"FormatPIC\"=dword:00000001\n\"Couleur\"=dword:ffffffff\n\n",
                  {{"FilmDir", RegSz, TextBytes("C:\\Program Files\\Connectix\\QuickCam\\film")},
                   {"FormatPIC", RegDword, {1, 0, 0, 0}},
                   {"Couleur", RegDword, {0xff, 0xff, 0xff, 0xff}}}},
        ParseCase{"EscapedQuotesInNameAndText", kHead + "\"a\\\"b\"=\"say \\\"hi\\\" \\\\ \"\n",
                  {{"a\"b", RegSz, TextBytes("say \"hi\" \\ ")}}},
        ParseCase{"CrlfCommentsBomAndDefaultValue",
                  "\xEF\xBB\xBFREGEDIT4\r\n\r\n; a comment\r\n[" + std::string(kKey) +
                      "]\r\n@=\"x\"\r\n\"D\"=dword:0000ABCD\r\n",
                  {{"", RegSz, TextBytes("x")}, {"D", RegDword, {0xcd, 0xab, 0, 0}}}},
        ParseCase{"ContinuationsWrappedAnyWay",
                  kHead + "\"B\"=hex:01,02,\\\n    03,\\\n\t04 , 05\\\n,06\n\"E\"=hex:\n",
                  {{"B", RegBinary, {1, 2, 3, 4, 5, 6}}, {"E", RegBinary, {}}}},
        ParseCase{"ExpandAndMultiStringInRegedit4",
                  kHead + "\"X\"=hex(2):25,54,25,00\n\"M\"=hex(7):61,00,62,00,00\n\"Q\"=hex(b):01\n",
                  {{"X", RegExpandSz, TextBytes("%T%")},
                   {"M", RegMultiSz, {'a', 0, 'b', 0, 0}},
                   {"Q", 0xb, {1}}}},
        ParseCase{"Version5TextDataIsUtf16",
                  "Windows Registry Editor Version 5.00\n\n[" + std::string(kKey) +
                      "]\n\"X\"=hex(2):25,00,e9,00,00,00\n\"B\"=hex:e9,00\n",
                  {{"X", RegExpandSz, TextBytes("%\xC3\xA9")}, {"B", RegBinary, {0xe9, 0}}}},
        ParseCase{"ARepeatedNameReplacesInPlace", kHead + "\"A\"=\"1\"\n\"B\"=\"2\"\n\"a\"=dword:00000003\n",
                  {{"A", RegDword, {3, 0, 0, 0}}, {"B", RegSz, TextBytes("2")}}},
        ParseCase{"NoHeaderLine", "[" + std::string(kKey) + "]\n\"A\"=\"1\"\n", {}, 1},
        ParseCase{"EmptyText", "", {}, 1},
        ParseCase{"Garbage", kHead + "\"A\"=\"1\"\nthis is not a value\n", {}, 5},
        ParseCase{"UnclosedQuote", kHead + "\"A\"=\"1\n", {}, 4},
        ParseCase{"UnknownEscape", kHead + "\"A\"=\"a\\nb\"\n", {}, 4},
        ParseCase{"TextAfterTheQuote", kHead + "\"A\"=\"a\" b\n", {}, 4},
        ParseCase{"NineDigitDword", kHead + "\"A\"=dword:123456789\n", {}, 4},
        ParseCase{"BadHexByteOnAContinuation", kHead + "\"A\"=hex:01,\\\n  2g\n", {}, 5},
        ParseCase{"ContinuationAtTheEnd", kHead + "\"A\"=hex:01,\\", {}, 4},
        ParseCase{"ValueBeforeAnyKey", "REGEDIT4\n\"A\"=\"1\"\n", {}, 2},
        ParseCase{"SecondKey", kHead + "[HKEY_CURRENT_USER\\Other]\n", {}, 4},
        ParseCase{"MissingEquals", kHead + "\"A\" \"1\"\n", {}, 4},
        ParseCase{"OddUtf16Length",
                  "Windows Registry Editor Version 5.00\n[" + std::string(kKey) + "]\n\"X\"=hex(1):41\n", {},
                  3}),
    [](const auto& info) { return std::string(info.param.Label); });

TEST(FormatRegFileTest, WritesTheExportSyntax) {
  // Backslashes and quotes inside a text each gain a backslash, and a dword turns its
  // low-byte-first data round, so 1,0,0,0 prints as 00000001. Type 0xb has no name of its own here
  // and is written with its number in the brackets.
  RegFile file{kKey, 0,
               {{"FilmDir", RegSz, TextBytes("C:\\Program Files\\\"x\"")},
                {"FormatPIC", RegDword, {1, 0, 0, 0}},
                {"Couleur", RegDword, {0xff, 0xff, 0xff, 0xff}},
                {"X", RegExpandSz, TextBytes("%T%")},
                {"Q", 0xb, {1, 2}}}};
  EXPECT_EQ(FormatRegFile(file), std::string("REGEDIT4\n\n[") + kKey +
                                     "]\n"
                                     "\"FilmDir\"=\"C:\\\\Program Files\\\\\\\"x\\\"\"\n"
                                     "\"FormatPIC\"=dword:00000001\n"
                                     "\"Couleur\"=dword:ffffffff\n"
                                     "\"X\"=hex(2):25,54,25,00\n"
                                     "\"Q\"=hex(b):01,02\n\n");
}

TEST(FormatRegFileTest, EveryValueReadsBackAndLongHexWrapsAt80Columns) {
  Bytes binary;
  // The cast keeps the low 8 bits, so the values wrap (37 * 7 = 259 is stored as 3). Since 7 and
  // 256 share no factor, all 200 bytes differ, and a lost or swapped one shows up.
  for (int i = 0; i < 200; ++i) binary.push_back(static_cast<std::uint8_t>(i * 7));
  RegFile file{kKey, 0,
               {{"Blob", RegBinary, binary},
                {"", RegSz, TextBytes("default")},
                {"Lines", RegSz, TextBytes("a\r\nb")},       // cannot be quoted on one line
                {"Inner", RegSz, {'a', 0, 'b', 0}},          // a zero inside
                {"Unterminated", RegSz, {'a', 'b'}},
                {"Short", RegDword, {1, 2}},
                {"Empty", RegBinary, {}}}};
  std::string text = FormatRegFile(file);

  RegParseResult back = ParseRegFile(text);
  ASSERT_TRUE(back.Ok()) << back.Error->Message;
  // Type and data must both come back unchanged, also for values that the plain forms cannot
  // carry: a quoted text would gain a terminating zero that "Unterminated" lacks, and a dword
  // would stretch the two bytes of "Short" to four.
  EXPECT_EQ(back.File.Values, file.Values);

  std::istringstream lines(text);
  std::string line;
  int wrapped = 0;
  while (std::getline(lines, line)) {
    EXPECT_LE(line.size(), 80u) << line;
    // back() must not be called on an empty string, and the text has blank lines.
    if (!line.empty() && line.back() == '\\') ++wrapped;
  }
  // The last of those 8 lines ends without a backslash, which leaves 7.
  EXPECT_GE(wrapped, 7);  // 200 bytes at 3 characters each need at least 8 lines
}

// The registry over its text file, with the store moved into a scratch folder.
class RegistryFileTest : public ::testing::Test {
 protected:
  // Declared before the registry, so the scratch folder is in place when registry_ is constructed
  // and goes away only after registry_ is destroyed. GoogleTest builds a fresh fixture for each
  // test, so no store carries over to the next one.
  testing::ScopedConfigHome home_;
  Registry registry_;
};

TEST_F(RegistryFileTest, MissingKeyOpensOnlyWithCreateWhichMakesTheFolders) {
  VANTELOR_POSIX_ONLY("the settings are a .reg file only away from Windows");
  EXPECT_FALSE(registry_.OpenKey("Software\\Selvarin\\Lumo", false));
  // A failed open leaves no trace on the disk: not even the folder may appear.
  EXPECT_FALSE(std::filesystem::exists(home_.Dir() / "Selvarin"));
  // Asking without an open key answers false and does not throw, unlike a write.
  EXPECT_FALSE(registry_.ValueExists("FilmDir"));

  ASSERT_TRUE(registry_.OpenKey("Software\\Selvarin\\Lumo", true));
  registry_.CloseKey();
  EXPECT_TRUE(std::filesystem::is_regular_file(home_.StoreFile()));
  EXPECT_TRUE(registry_.OpenKey("Software\\Selvarin\\Lumo", false));
}

TEST_F(RegistryFileTest, WritesReadBackFromTheFileInOrderAndReplaceWhateverType) {
  VANTELOR_POSIX_ONLY("the settings are a .reg file only away from Windows");
  ASSERT_TRUE(registry_.OpenKey("Software\\Selvarin\\Lumo", true));
  registry_.WriteString("FilmDir", "C:\\Program Files\\Connectix\\QuickCam\\film");
  registry_.WriteInteger("Couleur", -1);
  registry_.WriteBool("FormatPIC", true);
  // The new text replaces the number and its type, but the value stays second in the file, ahead
  // of "FormatPIC" which was written before this call.
  registry_.WriteString("Couleur", "now a text");  // replaced in its place
  registry_.CloseKey();

  EXPECT_EQ(testing::ScopedConfigHome::ReadFile(home_.StoreFile()),
            std::string("REGEDIT4\n\n[") + kKey +
                "]\n"
                "\"FilmDir\"=\"C:\\\\Program Files\\\\Connectix\\\\QuickCam\\\\film\"\n"
                "\"Couleur\"=\"now a text\"\n"
                "\"FormatPIC\"=dword:00000001\n\n");

  ASSERT_TRUE(registry_.OpenKey("Software\\Selvarin\\Lumo", false));
  // Names are looked up without regard to letter case; the file keeps the spelling it was written
  // with.
  EXPECT_EQ(registry_.ReadString("filmdir"), "C:\\Program Files\\Connectix\\QuickCam\\film");
  EXPECT_TRUE(registry_.ReadBool("FormatPIC"));
  // The lowest integer has only its top bit set, so a sign lost on the way to the stored dword or
  // back would show here.
  registry_.WriteInteger("Couleur", INT32_MIN);
  EXPECT_EQ(registry_.ReadInteger("Couleur"), INT32_MIN);
}

// One stored value with what each kind of read makes of it. A null AsString or an empty AsInteger
// means that the read throws.
struct ReadCase {
  const char* Line;         // the stored value "V"
  const char* AsString;     // ReadString's result, or nullptr when it fails
  std::optional<std::int32_t> AsInteger;
  const char* IntegerError;  // when AsInteger is empty
};

TEST_F(RegistryFileTest, ReadsFollowTheTypeAndSizeRules) {
  // For integers the size is judged before the type: more than 4 bytes fails to get the data, and
  // only what fits is refused for its type. So "abcd", 5 bytes with its zero, and "abc", 4 bytes,
  // give different messages. A dword shorter than 4 bytes is still read: the single byte 05 gives
  // 5. Texts end at their first zero, or at the end of the data when there is none.
  const ReadCase cases[] = {
      {"\"V\"=\"abcd\"", "abcd", std::nullopt, "Failed to get data for 'V'"},  // 5 bytes with its zero
      {"\"V\"=\"abc\"", "abc", std::nullopt, "Invalid data type for 'V'"},
      {"\"V\"=\"ab\"", "ab", std::nullopt, "Invalid data type for 'V'"},
      {"\"V\"=hex(2):25,54,25,00", "%T%", std::nullopt, "Invalid data type for 'V'"},
      {"\"V\"=hex(1):41,00,42,00", "A", std::nullopt, "Invalid data type for 'V'"},
      {"\"V\"=hex(1):41,00,42,43,00", "A", std::nullopt, "Failed to get data for 'V'"},
      {"\"V\"=hex(1):41,42", "AB", std::nullopt, "Invalid data type for 'V'"},
      {"\"V\"=dword:ffffffff", nullptr, -1, nullptr},
      {"\"V\"=dword:00000002", nullptr, 2, nullptr},
      {"\"V\"=hex(4):05", nullptr, 5, nullptr},
      {"\"V\"=hex:01,02,03,04,05", nullptr, std::nullopt, "Failed to get data for 'V'"},
      {"\"V\"=hex:01,02,03,04", nullptr, std::nullopt, "Invalid data type for 'V'"},
      {"\"V\"=hex(4):01,02,03,04,05", nullptr, std::nullopt, "Failed to get data for 'V'"},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.Line);
    home_.WriteStore(std::string(c.Line) + "\n");
    ASSERT_TRUE(registry_.OpenKey("Software\\Selvarin\\Lumo", false));
    if (c.AsString != nullptr) {
      EXPECT_EQ(registry_.ReadString("V"), c.AsString);
    } else {
      // For texts the size plays no part: 4 and 5 bytes of binary data get the same message.
      EXPECT_THAT([&] { registry_.ReadString("V"); },
                  ::testing::ThrowsMessage<RegistryError>(::testing::StrEq("Invalid data type for 'V'")));
    }
    if (c.AsInteger) {
      EXPECT_EQ(registry_.ReadInteger("V"), *c.AsInteger);
      // The integers in the table are -1, 2 and 5, so a bool is true for more than just 1.
      EXPECT_TRUE(registry_.ReadBool("V"));
    } else {
      EXPECT_THAT([&] { registry_.ReadInteger("V"); },
                  ::testing::ThrowsMessage<RegistryError>(::testing::StrEq(c.IntegerError)));
      EXPECT_THAT([&] { registry_.ReadBool("V"); },
                  ::testing::ThrowsMessage<RegistryError>(::testing::StrEq(c.IntegerError)));
    }
    // Closed before the next round writes another store, so that the next open starts from the new
    // file.
    registry_.CloseKey();
  }
}

TEST_F(RegistryFileTest, BrokenFileIsReportedThenReplacedKeepingTheBadCopy) {
  VANTELOR_POSIX_ONLY("the settings are a .reg file only away from Windows");
  const std::string broken = "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Selvarin\\Lumo]\n\"A\"=\"1\"\n\"B\"=oops\n";
  home_.WriteRaw(home_.StoreFile(), broken);

  // Without create the caller gets the error, with the path and line, rather than a false that
  // would look like a missing key.
  EXPECT_THAT([&] { registry_.OpenKey("Software\\Selvarin\\Lumo", false); },
              ::testing::ThrowsMessage<RegistryError>(::testing::StartsWith(
                  "Cannot read settings file " + home_.StoreFile().string() + ", line 5: ")));

  ASSERT_TRUE(registry_.OpenKey("Software\\Selvarin\\Lumo", true));
  EXPECT_FALSE(registry_.ValueExists("A"));  // treated as a missing key
  EXPECT_EQ(testing::ScopedConfigHome::ReadFile(home_.StoreFile()), broken);  // untouched until a write
  registry_.WriteString("C", "3");
  registry_.CloseKey();

  // The file set aside is the old one byte for byte, so settings on its good lines can still be
  // recovered by hand. None of them is carried into the new store: "A" stays absent below.
  EXPECT_EQ(testing::ScopedConfigHome::ReadFile(home_.StoreFile().string() + ".bad"), broken);
  ASSERT_TRUE(registry_.OpenKey("Software\\Selvarin\\Lumo", false));
  EXPECT_FALSE(registry_.ValueExists("A"));
  EXPECT_EQ(registry_.ReadString("C"), "3");
}

// A store that is not a regular file is refused at once (a FIFO would block the open, a device would be
// read for ever), and so is one larger than any store we write: both are broken stores, kept aside as
// `.bad` by the next save.
TEST_F(RegistryFileTest, StoresThatAreNoFileOrTooLargeNeitherBlockNorExhaustMemory) {
  VANTELOR_POSIX_ONLY("the settings are a .reg file only away from Windows");
  const std::string store = home_.StoreFile().string();
  namespace fs = std::filesystem;
  // Make puts the odd store in place, and Message is what follows the path in the error. No line
  // is named, because these stores are refused before any line is parsed.
  struct Case {
    const char* Name;
    std::function<void()> Make;
    std::string Message;
    fs::file_type Kind;  // of what is kept aside
  };
  const std::string header = "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Selvarin\\Lumo]\n";
  // The last case is exactly one byte too long: the header, "; ", the filling and the line end add
  // up to 2^20 + 1. The filling is a comment, so the content is valid and the size alone causes
  // the refusal.
  const Case cases[] = {
      {"FIFO", [&] { ASSERT_TRUE(testing::MakeFifo(store)); }, ": not a regular file", fs::file_type::fifo},
      {"link to /dev/zero", [&] { fs::create_symlink("/dev/zero", store); }, ": not a regular file",
       fs::file_type::symlink},
      {"a folder", [&] { fs::create_directory(store); }, ": not a regular file", fs::file_type::directory},
      {"just over 1 MiB",
       [&] { home_.WriteRaw(store, header + "; " + std::string((1u << 20) - header.size() - 2, 'x') + "\n"); },
       ": larger than 1 MiB", fs::file_type::regular},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // Clears the store and the ".bad" left by the case before. Make then needs the folder back,
    // since it creates its entry directly inside it.
    fs::remove_all(home_.StoreFile().parent_path());
    fs::create_directories(home_.StoreFile().parent_path());
    c.Make();
    EXPECT_THAT([&] { registry_.OpenKey("Software\\Selvarin\\Lumo", false); },
                ::testing::ThrowsMessage<RegistryError>(::testing::StrEq("Cannot read settings file " + store + c.Message)));
    ASSERT_TRUE(registry_.OpenKey("Software\\Selvarin\\Lumo", true));
    EXPECT_FALSE(registry_.ValueExists("A"));
    registry_.WriteString("C", "3");
    registry_.CloseKey();
    // symlink_status looks at the entry itself; status would follow the link and report the device
    // behind it. The kind must match, so the entry is kept as it was and not as a copy of its
    // content.
    EXPECT_EQ(fs::symlink_status(store + ".bad").type(), c.Kind);
    ASSERT_TRUE(registry_.OpenKey("Software\\Selvarin\\Lumo", false));
    EXPECT_EQ(registry_.ReadString("C"), "3");
    registry_.CloseKey();
  }
}

// A name given twice, in any letter case, keeps its first place and takes the last value.
TEST(ParseRegFileDuplicatesTest, ALaterValueReplacesTheEarlierInItsPlace) {
  // Two names return in the other letter case: "A" replaces "a" together with its type, and "b"
  // replaces "B". The first spelling is the one that stays.
  const RegParseResult parsed =
      ParseRegFile("REGEDIT4\n[K]\n\"a\"=\"1\"\n\"B\"=\"2\"\n\"A\"=dword:00000003\n\"b\"=\"4\"\n\"c\"=\"5\"\n");
  ASSERT_TRUE(parsed.Ok());
  std::vector<std::string> names;
  for (const RegValue& v : parsed.File.Values) names.push_back(v.Name);
  EXPECT_EQ(names, (std::vector<std::string>{"a", "B", "c"}));
  EXPECT_EQ(parsed.File.Values[0].Type, RegDword);
  EXPECT_EQ(parsed.File.Values[1].Data, (std::vector<std::uint8_t>{'4', 0}));
}

TEST_F(RegistryFileTest, AnotherKeyInTheFileIsNotThisKey) {
  VANTELOR_POSIX_ONLY("the settings are a .reg file only away from Windows");
  home_.WriteRaw(home_.StoreFile(), "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Other]\n\"A\"=\"1\"\n");
  // The file parses well but holds a different key, so the error points at the key's own line, the
  // third. Returning false would make it look like a first start.
  EXPECT_THAT([&] { registry_.OpenKey("Software\\Selvarin\\Lumo", false); },
              ::testing::ThrowsMessage<RegistryError>(::testing::HasSubstr(", line 3: ")));
}

TEST_F(RegistryFileTest, WriteWithoutAnOpenKeyFails) {
  // No key was opened, so the write throws and names the value instead of dropping it silently.
  EXPECT_THAT([&] { registry_.WriteBool("NomFixe", true); },
              ::testing::ThrowsMessage<RegistryError>(::testing::StrEq("Failed to set data for 'NomFixe'")));
}

}  // namespace
}  // namespace vantelor
