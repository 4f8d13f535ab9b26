// The Windows registry through the test hook: every value lands under the scratch key that stands for
// HKEY_CURRENT_USER, never in the user's own keys, in the type the store gives it.
#include <windows.h>

#include <gtest/gtest.h>

#include <optional>

#include "platform/registry.h"
#include "platform/win32_support.h"
#include "settings/settings_table.h"
#include "tests/support/bmp_writer.h"
#include "tests/support/child_process.h"
#include "tests/support/config_home.h"
#include "tests/support/temp_dir.h"

namespace vantelor {
namespace {

// The defaulted comparison covers the type as well as the bytes, so a value with the right content
// stored under the wrong registry type still fails a test.
struct RawValue {
  DWORD Type = 0;
  std::vector<std::uint8_t> Data;
  friend bool operator==(const RawValue&, const RawValue&) = default;
};

// A value as the real registry holds it under the user's own HKEY_CURRENT_USER.
std::optional<RawValue> ReadRaw(const std::wstring& key, const wchar_t* name) {
  // A null key drops this process's override of HKEY_CURRENT_USER, so the read goes to the real
  // hive. The override isn't put back here, which is why the tests finish with a Registry object
  // before they read raw values.
  RegOverridePredefKey(HKEY_CURRENT_USER, nullptr);
  DWORD type = 0, size = 0;
  // With no buffer, the call gives only the type and the size. RRF_NOEXPAND keeps environment
  // references in a string as stored; a missing key and a missing value both end as nullopt.
  if (RegGetValueW(HKEY_CURRENT_USER, key.c_str(), name, RRF_RT_ANY | RRF_NOEXPAND, &type, nullptr, &size) !=
      ERROR_SUCCESS) {
    return std::nullopt;
  }
  RawValue value{type, std::vector<std::uint8_t>(size)};
  RegGetValueW(HKEY_CURRENT_USER, key.c_str(), name, RRF_RT_ANY | RRF_NOEXPAND, &type, value.Data.data(), &size);
  // The second call sets size to the bytes it copied. Trimming to that keeps stray zeros out of
  // the exact comparison if it is less than was asked for.
  value.Data.resize(size);
  return value;
}

// Gives the bytes of a REG_SZ value: UTF-16 with the low byte first, closing null included. U+2019
// becomes 0x19, 0x20, and the text ends with 0x00, 0x00.
std::vector<std::uint8_t> Utf16Bytes(const std::wstring& text) {
  std::vector<std::uint8_t> bytes;
  for (const wchar_t c : text + L'\0') {
    bytes.push_back(static_cast<std::uint8_t>(c & 0xFF));
    bytes.push_back(static_cast<std::uint8_t>(c >> 8));
  }
  return bytes;
}

TEST(RegistryWin32Test, ValuesLandUnderTheScratchKeyInTheirTypesAndNeverInTheUsersKey) {
  const std::wstring userKey = L"Software\\Selvarin\\Lumo";
  // Taken before the scratch home exists, to compare with at the end. A user without these values
  // gives nullopt both times, which also compares equal.
  const auto userFilmDir = ReadRaw(userKey, L"FilmDir");
  const auto userCouleur = ReadRaw(userKey, L"Couleur");
  {
    testing::ScopedConfigHome home;
    const std::wstring scratch = WidenUtf8(home.ScratchKey()) + L"\\" + userKey;
    {
      // The inner scope ends the Registry object before ReadRaw takes the override away.
      Registry registry;
      ASSERT_TRUE(registry.OpenKey("Software\\Selvarin\\Lumo", true));
      registry.WriteString("FilmDir", "C:\\Films\\Nuit d\u2019été");
      registry.WriteInteger("Couleur", -1);
      registry.WriteBool("NomFixe", true);
      EXPECT_EQ(registry.ReadString("FilmDir"), "C:\\Films\\Nuit d\u2019été");
      EXPECT_EQ(registry.ReadInteger("Couleur"), -1);
    }
    EXPECT_EQ(ReadRaw(scratch, L"FilmDir"), (RawValue{REG_SZ, Utf16Bytes(L"C:\\Films\\Nuit d\u2019\u00e9t\u00e9")}));
    // -1 keeps its 32-bit pattern in the unsigned DWORD, hence four bytes of 0xFF; a bool is a
    // DWORD of 1, low byte first.
    EXPECT_EQ(ReadRaw(scratch, L"Couleur"), (RawValue{REG_DWORD, {0xFF, 0xFF, 0xFF, 0xFF}}));
    EXPECT_EQ(ReadRaw(scratch, L"NomFixe"), (RawValue{REG_DWORD, {1, 0, 0, 0}}));
  }
  EXPECT_EQ(ReadRaw(userKey, L"FilmDir"), userFilmDir);
  EXPECT_EQ(ReadRaw(userKey, L"Couleur"), userCouleur);
}

TEST(RegistryWin32Test, AMissingKeyOpensOnlyWithCreate) {
  testing::ScopedConfigHome home;
  Registry registry;
  // The refused open must neither create the key nor leave one open, so the value lookup after it
  // finds nothing.
  EXPECT_FALSE(registry.OpenKey("Software\\Selvarin\\Lumo\\Nowhere", false));
  EXPECT_FALSE(registry.ValueExists("FilmDir"));
  ASSERT_TRUE(registry.OpenKey("Software\\Selvarin\\Lumo\\Nowhere", true));
  registry.CloseKey();
  // Opening without create now succeeds, which shows that the key outlived CloseKey.
  EXPECT_TRUE(registry.OpenKey("Software\\Selvarin\\Lumo\\Nowhere", false));
}

// The batch command's --save-settings writes every value of the settings table under
// HKCU\Software\Selvarin\Lumo (here the scratch key standing for it), each in its registry type.
TEST(RegistryWin32Test, SaveSettingsWritesEveryValueInItsRegistryType) {
  testing::ScopedConfigHome home;
  testing::TempDir film, out;
  testing::WriteFileBytes(film / "img1.bmp", testing::EncodeBmp24(2, 2, [](int, int) { return Colour{1, 2, 3}; }));
  // The exposure is given with a decimal comma and the interval as a fraction, so the checks at
  // the end can tell whether the saved text was normalised or kept.
  const testing::ChildResult r = testing::RunChild({VANTELOR_CONVERT, film.Str(), "-o", out.Str(), "--dry-run", "-q",
                                                    "--save-settings", "--precise-time", "--exposure", "0,04",
                                                    "--interval", "1/30", "--ser", "--object", "M42"});
  ASSERT_EQ(r.ExitCode, 0) << r.Err;
  const std::wstring scratch = WidenUtf8(home.ScratchKey()) + L"\\Software\\Selvarin\\Lumo";
  for (const SettingRow& row : SettingRowsInLoadOrder()) {
    SCOPED_TRACE(row.Name);
    const std::optional<RawValue> value = ReadRaw(scratch, WidenUtf8(row.Name).c_str());
    ASSERT_TRUE(value.has_value());
    // These kinds are saved as text, since a DWORD has no room for a value such as 1/30 or a
    // folder; the other kinds must be DWORDs.
    const bool text = row.Kind == SettingKind::Text || row.Kind == SettingKind::Width ||
                      row.Kind == SettingKind::Duration || row.Kind == SettingKind::Frame ||
                      row.Kind == SettingKind::Folder;
    EXPECT_EQ(value->Type, text ? static_cast<DWORD>(REG_SZ) : static_cast<DWORD>(REG_DWORD));
  }
  EXPECT_EQ(ReadRaw(scratch, L"HeurePrecise"), (RawValue{REG_DWORD, {1, 0, 0, 0}}));
  EXPECT_EQ(ReadRaw(scratch, L"FormatSER"), (RawValue{REG_DWORD, {1, 0, 0, 0}}));
  // Stored as the exact value reads back.
  EXPECT_EQ(ReadRaw(scratch, L"Pose"), (RawValue{REG_SZ, Utf16Bytes(L"0.04")}));
  // 1/30 has no finite decimal form, so it stays a fraction, while 0,04 is saved with a point.
  EXPECT_EQ(ReadRaw(scratch, L"Intervalle"), (RawValue{REG_SZ, Utf16Bytes(L"1/30")}));
  EXPECT_EQ(ReadRaw(scratch, L"Object"), (RawValue{REG_SZ, Utf16Bytes(L"M42")}));
}

}  // namespace
}  // namespace vantelor
