/*
 * Sets locale variables for one case at a time and checks which of their values LocaleNameFor
 * returns for a category, as the whole string with its codeset, or an empty string when none
 * applies.
 */
#include "text/LocaleName.h"

#include <gtest/gtest.h>

#include "support/Environment.h"

namespace tavrin {
namespace {

// POSIX's order: LC_ALL over the category's own variable over LANG, an empty value counting
// as unset; another category's variable never counts.
TEST(LocaleName, FollowsThePosixOrderOfTheEnvironment) {
  // nullptr leaves a variable unset. The fourth row sets only LC_CTYPE, so a lookup for LC_NUMERIC
  // must find nothing.
  const struct {
    const char* lc_all;
    const char* lc_numeric;
    const char* lc_ctype;
    const char* lang;
    const char* numeric_name;
  } cases[] = {
      {"fi_FI.UTF-8", "de_DE.UTF-8", nullptr, "ru_RU.KOI8-R", "fi_FI.UTF-8"},
      {"", "de_DE.UTF-8", nullptr, "ru_RU.KOI8-R", "de_DE.UTF-8"},
      {nullptr, "", "ja_JP.EUC-JP", "ru_RU.KOI8-R", "ru_RU.KOI8-R"},
      {nullptr, nullptr, "ja_JP.EUC-JP", nullptr, ""},
      {nullptr, nullptr, nullptr, "", ""},
  };
  for (const auto& c : cases) {
    const test::ScopedEnvironment environment{{"LC_ALL", c.lc_all},
                                              {"LC_NUMERIC", c.lc_numeric},
                                              {"LC_CTYPE", c.lc_ctype},
                                              {"LANG", c.lang}};
    EXPECT_EQ(LocaleNameFor("LC_NUMERIC"), c.numeric_name);
  }
  const test::ScopedEnvironment environment{
      {"LC_ALL", nullptr}, {"LC_CTYPE", "ja_JP.EUC-JP"}, {"LANG", "C"}};
  // Asked for its own category, LC_CTYPE now wins over LANG's C.
  EXPECT_EQ(LocaleNameFor("LC_CTYPE"), "ja_JP.EUC-JP");
}

}  // namespace
}  // namespace tavrin
