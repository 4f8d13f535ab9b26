/*
 * Checks the file names made from a frame's values: templates with fields in braces, the fixed
 * WinJUPOS form, and the message each faulty template is refused with. ExpandNameTemplate and
 * WinJuposName build names, while CheckNameTemplate only accepts a template or throws.
 */
#include "engine/name_template.h"

#include <gtest/gtest.h>

#include "platform/errors.h"

namespace vantelor {
namespace {

// 2023-01-20 13:23:59.9996 UT: the millisecond rounding carries it to 13:24:00.000.
constexpr UnixNanos kTemplateCarried = 1674221039'999'600'000;
// 2023-01-20 13:23:47.250 UT.
constexpr UnixNanos kTemplateMoment = 1674221027'250'000'000;

TEST(NameTemplateTest, FieldsTakeTheFramesValues) {
  // The number is text, padded only where a template gives a width: {number:4} makes 7 into 0007.
  // The blanks around the object do not reach the name.
  const NameFields fields{"i", "7", "jupiter", "g", kTemplateMoment, " Jupiter ", "R"};
  struct Case {
    const char* Template;
    const char* Name;
  };
  const Case cases[] = {
      {"{prefix}{number}", "i7"},
      {"{prefix}_{layer}{number:4}", "i_g0007"},
      {"{stem}-{date}-{hhmm}_{t}-{object}-{filter}", "jupiter-2023-01-20-1323_7-Jupiter-R"},
      {"{hhmm}{ss}", "132347"},
      {"sans champ", "sans champ"},
  };
  for (const Case& c : cases) EXPECT_EQ(ExpandNameTemplate(c.Template, fields), c.Name) << c.Template;
  // Values never bring a folder or a character no file name may hold.
  const NameFields odd{"a/b", "1", "c:d", "", kTemplateMoment, "M<42>?", ""};
  // Each refused character becomes one underscore, so the two at the end of M<42>? give two.
  EXPECT_EQ(ExpandNameTemplate("{prefix}{stem}{object}", odd), "a_bc_dM_42__");
}

TEST(NameTemplateTest, WinJuposNameIsTheTenthOfMinuteForm) {
  // 47.25 s is 0.7875 of a minute and gives 7: the tenth is cut, not rounded.
  EXPECT_EQ(WinJuposName(kTemplateMoment, "Jupiter"), "2023-01-20-1323_7-Jupiter");
  // Rounding to the millisecond comes before the cut; otherwise this would read 1323_9.
  EXPECT_EQ(WinJuposName(kTemplateCarried, "Jupiter"), "2023-01-20-1324_0-Jupiter");
  EXPECT_EQ(WinJuposName(kTemplateMoment, "  "), "2023-01-20-1323_7");
  EXPECT_TRUE(IsWinJuposPreset(" winjupos "));
  EXPECT_FALSE(IsWinJuposPreset("{date}"));
}

TEST(NameTemplateTest, FaultyTemplatesAreRefusedWithTheirFault) {
  struct Case {
    const char* Template;
    const char* Message;
  };
  const Case cases[] = {
      {"{prefix", "Modèle de nom : accolade non fermée dans \"{prefix\""},
      {"{nombre}", "Modèle de nom : champ inconnu {nombre}"},
      {"{number:x}", "Modèle de nom : champ inconnu {number:x}"},
      {"{number:13}", "Modèle de nom : champ inconnu {number:13}"},
      {"  ", "Modèle de nom vide"},
  };
  for (const Case& c : cases) {
    try {
      CheckNameTemplate(c.Template);
      // Records the failure without leaving the loop, so the remaining templates are still tried.
      ADD_FAILURE() << c.Template << " was taken";
    } catch (const Error& e) {
      EXPECT_STREQ(e.what(), c.Message);
    }
  }
  EXPECT_NO_THROW(CheckNameTemplate("winjupos"));
  // 12 is the widest number taken, as 13 is refused above.
  EXPECT_NO_THROW(CheckNameTemplate("{prefix}{number:12}"));
}

}  // namespace
}  // namespace vantelor
