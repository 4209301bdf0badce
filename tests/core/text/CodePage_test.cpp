#include "text/CodePage.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "Error.h"
#include "support/Encode.h"
#include "support/Environment.h"

namespace tavrin {
namespace {

struct CodesetCase {
  const char* codeset;
  bool utf8;
  std::string byte;  // one byte of the code page...
  char16_t unit;     // ...and the character it stands for
};

TEST(CodePage, FromCodesetMapsLocaleCodesetsToConverters) {
  const CodesetCase cases[] = {
      {"ANSI_X3.4-1968", true, "A", u'A'},  // the C locale counts as UTF-8
      {"", true, "A", u'A'},
      {"UTF-8", true, "A", u'A'},
      {"utf8", true, "A", u'A'},
      {"ISO-8859-1", false, "\xE9", u'\u00E9'},
      {"ISO-8859-15", false, "\xA4", u'\u20AC'},
      {"KOI8-R", false, "\xC1", u'\u0430'},
      {"CP1251", false, "\xC0", u'\u0410'},
      {"CP1252", false, "\x80", u'\u20AC'},
  };
  for (const CodesetCase& c : cases) {
    SCOPED_TRACE(c.codeset);
    const CodePage page = CodePage::FromCodeset(c.codeset);
    EXPECT_EQ(page.IsUtf8(), c.utf8);
    EXPECT_EQ(page.Decode(c.byte), Text(1, c.unit));
  }
  EXPECT_THROW(CodePage::FromCodeset("NO-SUCH-CODESET-42"), Error);
}

// An ADIF reader finds the tags only where their bytes are ASCII's and mean the same wherever
// they stand.
TEST(CodePage, WritesAdifTagsOnlyWhereTheyReadAsAscii) {
  for (const char* name :
       {"utf-8", "windows-1252", "US-ASCII", "KOI8-R", "ISO-8859-15", "shift_jis", "gb18030",
        "big5", "EUC-JP", "windows-949", "windows-936", "CESU-8"}) {
    EXPECT_TRUE(CodePage(name).WritesAdifTags()) << name;
  }
  for (const char* name :
       {"utf-16", "UTF-16BE", "UTF-16LE", "UTF-32", "ibm-037", "ibm-1047", "UTF-7", "BOCU-1",
        "SCSU", "ISO-2022-JP", "ISO-2022-KR", "HZ", "IMAP-mailbox-name"}) {
    EXPECT_FALSE(CodePage(name).WritesAdifTags()) << name;
  }
}

TEST(CodePage, Windows1252DecodesEveryByte) {
  const CodePage page("windows-1252");
  std::string all;
  for (int byte = 0; byte < 256; ++byte) all.push_back(static_cast<char>(byte));
  const Text text = page.Decode(all);
  ASSERT_EQ(text.size(), 256u);
  for (int byte = 0; byte < 0x80; ++byte) EXPECT_EQ(text[static_cast<std::size_t>(byte)], byte);
  EXPECT_EQ(text[0x80], u'\u20AC');
  EXPECT_EQ(text[0x81], u'\u0081');  // unassigned bytes keep their value, as on Windows
  EXPECT_EQ(text[0x96], u'\u2013');
  EXPECT_EQ(text[0x9F], u'\u0178');
  for (int byte = 0xA0; byte < 0x100; ++byte) {
    EXPECT_EQ(text[static_cast<std::size_t>(byte)], byte);
  }
}

TEST(CodePage, Utf8CodePageReplacesIllFormedBytes) {
  const CodePage page("utf-8");
  EXPECT_TRUE(page.IsUtf8());
  EXPECT_EQ(page.Decode("A\xFF"
                        "B\xC3"),
            u"A\uFFFDB\uFFFD");
  EXPECT_EQ(page.Decode("Gr\xC3\xBC\xC3\x9F"
                        "e"),
            u"Grüße");
}

// Texts far longer than one conversion slice, with two-byte characters across every slice
// boundary, come through whole.
TEST(CodePage, LongTextsConvertAcrossSlices) {
  const CodePage page("Shift_JIS");
  std::string bytes = "A";
  Text expected = u"A";
  while (bytes.size() < 3 * (1u << 20) + 7) {
    bytes += "\x82\xA0";  // HIRAGANA LETTER A
    expected += u'\u3042';
  }
  bytes += "Z";
  expected += u'Z';
  EXPECT_EQ(page.Decode(bytes), expected);
  EXPECT_EQ(test::Encode(page, expected), bytes);

  const CodePage latin("windows-1252");
  const std::string wide(5 * (1u << 20), '\xE9');
  const Text decoded = latin.Decode(wide);
  EXPECT_EQ(decoded, Text(wide.size(), u'\u00E9'));
  EXPECT_EQ(test::Encode(latin, decoded), wide);
}

// System() reads the environment; each case runs in a child process so that this process's
// environment stays as it was. The child prints the chosen code page's name.
struct EnvironmentCase {
  const char* lc_all;
  const char* lc_ctype;
  const char* lang;
  const char* expected_name;
};

TEST(CodePageDeathTest, SystemFollowsTheLocaleEnvironment) {
  const EnvironmentCase cases[] = {
      {"C", nullptr, nullptr, "utf-8"},
      {"POSIX", nullptr, "xx_XX.KOI8-R", "utf-8"},
      {"C.UTF-8", nullptr, nullptr, "UTF-8"},
      // Locales that are not installed still name their codeset.
      {"xx_XX.KOI8-R", "C", "C", "KOI8-R"},
      {"", "", "xx_XX.ISO-8859-15@euro", "ISO-8859-15"},
      {nullptr, "xx_XX.CP1251", "C", "CP1251"},
      {"xx_XX", nullptr, nullptr, "utf-8"},
      {"xx_XX.NO-SUCH-CODESET", nullptr, nullptr, "utf-8"},
  };
  for (const EnvironmentCase& c : cases) {
    SCOPED_TRACE(std::string(c.lc_all ? c.lc_all : "(unset)") + " " +
                 (c.lc_ctype ? c.lc_ctype : "(unset)") + " " + (c.lang ? c.lang : "(unset)"));
    EXPECT_EXIT(
        {
          const test::ScopedEnvironment environment(
              {{"LC_ALL", c.lc_all}, {"LC_CTYPE", c.lc_ctype}, {"LANG", c.lang}});
          std::fputs(CodePage::System().name().c_str(), stderr);
          std::exit(0);
        },
        ::testing::ExitedWithCode(0), std::string("^") + c.expected_name + "$");
  }
}

}  // namespace
}  // namespace tavrin
