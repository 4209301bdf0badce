#include "convert/LocaleSettings.h"

#include <gtest/gtest.h>
#include <locale.h>

#include <cstdlib>
#include <string>

#include "support/Environment.h"

namespace tavrin {
namespace {

// The locale variables unset for one test, to be set as it needs, and put back afterwards.
// FromEnvironment reads the environment through newlocale, so the process locale is never
// touched.
class LocaleEnvironment : public test::ScopedEnvironment {
 public:
  LocaleEnvironment()
      : ScopedEnvironment({{"LC_ALL", nullptr},
                           {"LC_NUMERIC", nullptr},
                           {"LC_TIME", nullptr},
                           {"LANG", nullptr}}) {}
};

bool IsInstalled(const char* name) {
  locale_t locale = newlocale(LC_ALL_MASK, name, static_cast<locale_t>(nullptr));
  if (locale == static_cast<locale_t>(nullptr)) return false;
  freelocale(locale);
  return true;
}

const LocaleSettings kCLocale{u'.', u':', u"AM", u"PM"};
const char kMissingLocale[] = "xx_XX.UTF-8";

TEST(LocaleSettings, ReadsTheCLocaleAndItsUtf8Variant) {
  LocaleEnvironment environment;
  environment.Set("LC_ALL", "C");
  EXPECT_EQ(LocaleSettings::FromEnvironment(), kCLocale);
  environment.Set("LC_ALL", "POSIX");
  EXPECT_EQ(LocaleSettings::FromEnvironment(), kCLocale);

  if (!IsInstalled("C.UTF-8")) GTEST_SKIP() << "C.UTF-8 is not installed";
  environment.Set("LC_ALL", "C.UTF-8");
  EXPECT_EQ(LocaleSettings::FromEnvironment(), kCLocale);
}

TEST(LocaleSettings, ReadsOtherInstalledLocales) {
  // Values of glibc's locale data; ISO-8859-7 shows that strings are decoded in the
  // locale's own codeset. A locale that is not installed is left out.
  const struct {
    const char* name;
    LocaleSettings expected;
  } locales[] = {
      {"fi_FI.UTF-8", {u',', u'.', u"", u""}},
      {"de_DE.UTF-8", {u',', u':', u"", u""}},
      {"en_US.UTF-8", {u'.', u':', u"AM", u"PM"}},
      {"el_GR.UTF-8", {u',', u':', u"\u03C0\u03BC", u"\u03BC\u03BC"}},
      {"el_GR.ISO-8859-7", {u',', u':', u"\u03C0\u03BC", u"\u03BC\u03BC"}},
      {"zh_CN.UTF-8", {u'.', u'\u65F6', u"\u4E0A\u5348", u"\u4E0B\u5348"}},
  };
  LocaleEnvironment environment;
  int read = 0;
  for (const auto& locale : locales) {
    if (!IsInstalled(locale.name)) continue;
    environment.Set("LC_ALL", locale.name);
    EXPECT_EQ(LocaleSettings::FromEnvironment(), locale.expected) << locale.name;
    ++read;
  }
  if (read == 0) GTEST_SKIP() << "none of these locales is installed";
}

TEST(LocaleSettings, FollowsThePrecedenceOfTheLocaleVariables) {
  // C gives "AM"; a locale that is not installed gives the defaults, "am".
  struct Case {
    const char* lc_all;
    const char* lc_time;
    const char* lang;
    const char16_t* am;
  };
  const Case cases[] = {
      {nullptr, nullptr, nullptr, u"AM"},         // nothing set: C
      {nullptr, nullptr, kMissingLocale, u"am"},  // LANG
      {nullptr, "C", kMissingLocale, u"AM"},      // LC_TIME over LANG
      {nullptr, kMissingLocale, "C", u"am"},
      {"C", kMissingLocale, kMissingLocale, u"AM"},  // LC_ALL over both
      {kMissingLocale, "C", "C", u"am"},
      {"", "C", kMissingLocale, u"AM"},  // empty counts as unset
  };
  for (const Case& c : cases) {
    LocaleEnvironment environment;
    if (c.lc_all) environment.Set("LC_ALL", c.lc_all);
    if (c.lc_time) environment.Set("LC_TIME", c.lc_time);
    if (c.lang) environment.Set("LANG", c.lang);
    EXPECT_EQ(LocaleSettings::FromEnvironment().am, c.am)
        << (c.lc_all ? c.lc_all : "-") << " " << (c.lc_time ? c.lc_time : "-") << " "
        << (c.lang ? c.lang : "-");
  }
}

TEST(LocaleSettings, MissingLocaleGivesTheDefaults) {
  LocaleEnvironment environment;
  environment.Set("LC_ALL", kMissingLocale);
  EXPECT_EQ(LocaleSettings::FromEnvironment(), LocaleSettings{});
  EXPECT_EQ(LocaleSettings{}, (LocaleSettings{u'.', u':', u"am", u"pm"}));
}

TEST(LocaleSettings, TakesTheTextBetweenHourAndMinuteOfTheTimeFormat) {
  struct Case {
    const char* format;
    const char* ampm_format;
    const char* separator;
  };
  const Case cases[] = {
      {"%H:%M:%S", "", ":"},
      {"%H.%M.%S", "", "."},  // Finnish
      {"%T", "", ":"},
      {"%R", "", ":"},
      {"%r", "%I.%M.%S %p", "."},  // %r expands into T_FMT_AMPM
      {"%r", "", ":"},             // or its usual form when the locale has none
      {"%r", "%r", ":"},           // and never into itself
      {"%p %I:%M:%S", "", ":"},    // the hour need not come first
      {"%l h %M", "", " h "},      // more than one character: the caller's to reject
      {"%H\xE6\x97\xB6%M\xE5\x88\x86", "", "\xE6\x97\xB6"},  // 时 between %H and %M
      {"%OH:%OM", "", ":"},                                  // E and O modifiers
      {"%-k.%_M", "", "."},                                  // flags
      {"%02H,%M", "", ","},                                  // width
      {"%k%M", "", ""},
      {"%M:%H", "", ""},  // no minute after the hour
      {"%H:%S", "", ""},
      {"%%H:%M", "", ""},  // %% is a literal percent sign
      {"", "", ""},
      {"%H:", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TimeSeparatorOfFormat(c.format, c.ampm_format), c.separator)
        << c.format << " / " << c.ampm_format;
  }
}

// The window reads the settings again when the system announces a change: each reading takes
// the environment as it is then, nothing is kept from an earlier one.
TEST(LocaleSettings, ReadingAgainFollowsTheEnvironment) {
  LocaleEnvironment environment;
  environment.Set("LC_ALL", kMissingLocale);
  EXPECT_EQ(LocaleSettings::FromEnvironment(), LocaleSettings{});
  environment.Set("LC_ALL", "C");
  EXPECT_EQ(LocaleSettings::FromEnvironment(), kCLocale);
  environment.Set("LC_ALL", kMissingLocale);
  EXPECT_EQ(LocaleSettings::FromEnvironment(), LocaleSettings{});
}

}  // namespace
}  // namespace tavrin
