/*
 * Checks two links between a locale and a legacy Windows code page. The first goes straight from a
 * locale name to a code page name, which must also be one that CodePage can open. The second sets
 * the environment, lets CodePage::System() choose the user's code page and reads the legacy name
 * that it carries.
 */
#include "text/WindowsCodePage.h"

#include <gtest/gtest.h>

#include <string>

#include "support/Environment.h"
#include "text/CodePage.h"

namespace tavrin {
namespace {

TEST(WindowsAnsiCodePage, IsTheOneWindowsGivesTheLanguage) {
  // More than the language can count: zh_CN gives windows-936 and zh_TW windows-950, and @latin
  // moves sr_RS from windows-1251 to windows-1250, while @euro leaves de_DE at windows-1252.
  const struct {
    const char* locale;
    const char* code_page;
  } cases[] = {
      {"", "windows-1252"},
      {"C", "windows-1252"},
      {"POSIX", "windows-1252"},
      {"C.UTF-8", "windows-1252"},
      {"en_US.UTF-8", "windows-1252"},
      {"de_DE.utf8@euro", "windows-1252"},
      {"ru_RU.UTF-8", "windows-1251"},
      {"uk_UA", "windows-1251"},
      {"bg_BG.UTF-8", "windows-1251"},
      {"sr_RS.UTF-8", "windows-1251"},
      {"sr_RS.UTF-8@latin", "windows-1250"},
      {"mk_MK.UTF-8", "windows-1251"},
      {"pl_PL.UTF-8", "windows-1250"},
      {"cs_CZ.UTF-8", "windows-1250"},
      {"hr_HR.UTF-8", "windows-1250"},
      {"ro_RO.UTF-8", "windows-1250"},
      {"el_GR.UTF-8", "windows-1253"},
      {"tr_TR.UTF-8", "windows-1254"},
      {"he_IL.UTF-8", "windows-1255"},
      {"ar_EG.UTF-8", "windows-1256"},
      {"lt_LT.UTF-8", "windows-1257"},
      {"lv_LV.UTF-8", "windows-1257"},
      {"et_EE.UTF-8", "windows-1257"},
      {"vi_VN", "windows-1258"},
      {"th_TH.UTF-8", "windows-874"},
      {"ja_JP.UTF-8", "windows-932"},
      {"zh_CN.UTF-8", "windows-936"},
      {"zh_SG.UTF-8", "windows-936"},
      {"zh_TW.UTF-8", "windows-950"},
      {"zh_HK.UTF-8", "windows-950"},
      {"ko_KR.UTF-8", "windows-949"},
      {"fi_FI.UTF-8", "windows-1252"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(WindowsAnsiCodePage(c.locale), c.code_page) << c.locale;
    EXPECT_NO_THROW(CodePage{WindowsAnsiCodePage(c.locale)}) << c.code_page;
  }
}

// Only a UTF-8 code page taken from the user's locale reads legacy lines in another one.
TEST(CodePage, TheUsersUtf8CodePageHasTheLegacyCodePageOfTheLanguage) {
  const struct {
    const char* lc_all;
    const char* lang;
    // Empty where the locale's codeset is not UTF-8, as with de_DE.ISO-8859-1.
    const char* legacy;
  } cases[] = {
      {"C.UTF-8", nullptr, "windows-1252"}, {nullptr, "ru_RU.UTF-8", "windows-1251"},
      {nullptr, nullptr, "windows-1252"},   {"C", "ru_RU.UTF-8", "windows-1252"},
      {nullptr, "de_DE.ISO-8859-1", ""},
  };
  for (const auto& c : cases) {
    // LC_CTYPE is cleared because a value from the tester's own shell would outrank LANG.
    const test::ScopedEnvironment environment(
        {{"LC_ALL", c.lc_all}, {"LC_CTYPE", nullptr}, {"LANG", c.lang}});
    EXPECT_EQ(CodePage::System().legacy(), c.legacy)
        << (c.lc_all ? c.lc_all : "") << " " << (c.lang ? c.lang : "");
  }
  // The same encoding asked for by name carries none.
  EXPECT_EQ(CodePage("utf-8").legacy(), "");
}

}  // namespace
}  // namespace tavrin
