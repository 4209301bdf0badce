#include "text/CodePageEncoder.h"

#include <gtest/gtest.h>
#include <unicode/ucnv.h>
#include <unicode/ustring.h>

#include <initializer_list>
#include <string>

#include "support/CaseName.h"
#include "support/Encode.h"
#include "text/CodePage.h"

namespace tavrin {
namespace {

std::string Bytes(std::initializer_list<int> values) {
  std::string bytes;
  for (int value : values) bytes.push_back(static_cast<char>(value));
  return bytes;
}

struct EncodeCase {
  const char* what;
  const char* code_page;
  Text text;
  std::string bytes;
};

void PrintTo(const EncodeCase& c, std::ostream* os) { *os << c.what; }

class EncodeTest : public testing::TestWithParam<EncodeCase> {};

TEST_P(EncodeTest, GivesTheBytes) {
  const EncodeCase& c = GetParam();
  EXPECT_EQ(test::Encode(CodePage(c.code_page), c.text), c.bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Characters, EncodeTest,
    testing::Values(
        // Characters the code page has are written as they are.
        EncodeCase{"German in windows-1252", "windows-1252", u"Grüße",
                   Bytes({0x47, 0x72, 0xFC, 0xDF, 0x65})},
        EncodeCase{"German in UTF-8", "utf-8", u"Grüße",
                   Bytes({0x47, 0x72, 0xC3, 0xBC, 0xC3, 0x9F, 0x65})},
        EncodeCase{"Russian in windows-1251", "windows-1251", u"Жук", Bytes({0xC6, 0xF3, 0xEA})},
        EncodeCase{"Japanese in Shift_JIS", "Shift_JIS", u"日本", Bytes({0x93, 0xFA, 0x96, 0x7B})},
        EncodeCase{"a pair in UTF-8", "utf-8", u"\U0001F600", Bytes({0xF0, 0x9F, 0x98, 0x80})},
        // A missing character becomes its decomposition without combining marks.
        EncodeCase{"decompositions in windows-1252", "windows-1252", u"Erdős Ā", "Erdos A"},
        EncodeCase{"two marks dropped", "windows-1252", u"\u1E69",
                   "s"},  // s with a dot below and a dot above
        EncodeCase{"Latin decomposed in windows-1251", "windows-1251", u"é", "e"},
        EncodeCase{"Cyrillic decomposed in windows-1251", "windows-1251", u"\u04D3",
                   Bytes({0xE0})},  // Cyrillic a with diaeresis
        // ... or "?" when there is none, or the code page lacks what remains.
        EncodeCase{"no decomposition", "windows-1252", u"Ж", "?"},
        EncodeCase{"marks alone", "windows-1252", u"\u0344", "?"},  // decomposes into marks alone
        EncodeCase{"letters the code page lacks", "windows-1252", u"가",
                   "?"},  // decomposes into letters 1252 lacks
        EncodeCase{"only a compatibility decomposition", "windows-1252", u"\uFF01",
                   "?"},  // only a compatibility decomposition
        // One "?" for a character beyond the BMP and for each unpaired surrogate.
        EncodeCase{"beyond the BMP in windows-1252", "windows-1252", u"a\U0001F600b", "a?b"},
        EncodeCase{"unpaired surrogates in windows-1252", "windows-1252",
                   Text(u"a") + char16_t(0xD800) + u"b" + char16_t(0xDC00), "a?b?"},
        EncodeCase{"unpaired surrogates in UTF-8", "utf-8",
                   Text(u"a") + char16_t(0xDBFF) + u"b" + char16_t(0xDFFF), "a?b?"},
        EncodeCase{"a lone lead surrogate in UTF-8", "utf-8", Text(1, char16_t(0xD83D)), "?"},
        EncodeCase{"empty", "windows-1252", u"", ""}),
    test::NamedBy<&EncodeCase::what>{});

TEST(CodePageEncoder, LongTextsCrossPiecesWithoutLosingAPair) {
  // The encoder works in pieces of some thousand units; a surrogate pair or a mended
  // character may fall on any boundary.
  for (std::size_t prefix : {16382u, 16383u, 16384u, 32767u}) {
    const Text text = Text(prefix, u'a') + u"\U0001F600é";
    std::string expected_utf8 =
        std::string(prefix, 'a') + Bytes({0xF0, 0x9F, 0x98, 0x80}) + Bytes({0xC3, 0xA9});
    EXPECT_EQ(test::Encode(CodePage("utf-8"), text), expected_utf8) << prefix;
    std::string expected_1252 = std::string(prefix, 'a') + "?" + Bytes({0xE9});
    EXPECT_EQ(test::Encode(CodePage("windows-1252"), text), expected_1252) << prefix;
  }
}

TEST(CodePageEncoder, AStatefulCodePageGivesWhatIcuGivesForTheWholeText) {
  // Switching between ASCII and kanji in ISO-2022-JP takes escape sequences, so a piece may
  // need more room than its units suggest.
  Text text;
  for (int i = 0; i < 20000; ++i) text += u"日a";
  UErrorCode status = U_ZERO_ERROR;
  UConverter* converter = ucnv_open("ISO-2022-JP", &status);
  ASSERT_TRUE(U_SUCCESS(status));
  std::string expected(text.size() * 8, '\0');
  expected.resize(static_cast<std::size_t>(
      ucnv_fromUChars(converter, expected.data(), static_cast<int32_t>(expected.size()),
                      text.data(), static_cast<int32_t>(text.size()), &status)));
  ucnv_close(converter);
  ASSERT_TRUE(U_SUCCESS(status));
  EXPECT_EQ(test::Encode(CodePage("ISO-2022-JP"), text), expected);
}

// What ICU writes for the text in UTF-8, with "?" for each unpaired surrogate.
std::string IcuUtf8(TextView text) {
  std::string bytes(text.size() * 3, '\0');
  int32_t length = 0;
  UErrorCode status = U_ZERO_ERROR;
  u_strToUTF8WithSub(bytes.data(), static_cast<int32_t>(bytes.size()), &length, text.data(),
                     static_cast<int32_t>(text.size()), u'?', nullptr, &status);
  EXPECT_TRUE(U_SUCCESS(status));
  bytes.resize(static_cast<std::size_t>(length));
  return bytes;
}

TEST(EncodeUtf8, EncodesEveryUnitWhereverItStandsInARunOfAscii) {
  // ASCII is copied several units at a time; anything else may stand at any place in a run.
  const Text others[] = {u"",  // ASCII alone, a and ~ side by side in every step
                         u"\u00E9",
                         u"\u0080",
                         u"\u07FF",
                         u"\u8000",
                         u"\uFFFF",
                         u"\U0001F600",
                         Text(1, char16_t(0xD800)),
                         Text(1, char16_t(0xDC00)),
                         Text(u"\U0001F600").substr(0, 1) + u"x"};
  for (const Text& other : others) {
    for (std::size_t length = 0; length <= 40; ++length) {
      for (std::size_t at = 0; at <= length; ++at) {
        const Text text = Text(at, u'a') + other + Text(length - at, u'~');
        std::string bytes(3 * text.size(), '\0');
        bytes.resize(static_cast<std::size_t>(EncodeUtf8(text, bytes.data()) - bytes.data()));
        ASSERT_EQ(bytes, IcuUtf8(text)) << ::testing::PrintToString(Utf16ToUtf8(text));
      }
    }
  }
}

TEST(CodePageEncoder, EncodesByTableEveryUnitWhereverItStandsInARunOfAscii) {
  // As in UTF-8, ASCII is copied several units at a time, with steps that overlap at the end.
  const struct {
    const char* code_page;
    Text other;
    std::string bytes;
  } cases[] = {
      {"windows-1252", u"", ""},
      {"windows-1252", u"\u00E9", "\xE9"},
      {"windows-1252", u"\u20AC", "\x80"},
      {"windows-1252", u"\u0151", "o"},
      {"windows-1252", u"\u0416", "?"},
      {"windows-1252", u"\U0001F600", "?"},
      {"windows-1252", Text(1, char16_t(0xDC00)), "?"},
      {"us-ascii", u"\u00E9", "e"},
  };
  for (const auto& c : cases) {
    const CodePageEncoder encoder{CodePage(c.code_page)};
    for (std::size_t length = 0; length <= 40; ++length) {
      for (std::size_t at = 0; at <= length; ++at) {
        const Text text = Text(at, u'a') + c.other + Text(length - at, u'~');
        std::string bytes(encoder.DirectBytesPerUnit() * text.size(), '\0');
        bytes.resize(
            static_cast<std::size_t>(encoder.EncodeInto(text, bytes.data()) - bytes.data()));
        ASSERT_EQ(bytes, std::string(at, 'a') + c.bytes + std::string(length - at, '~'))
            << c.code_page << " " << ::testing::PrintToString(Utf16ToUtf8(text));
      }
    }
  }
}

TEST(CodePageEncoder, CountsWhatIsChangedWhereverItStandsInAPlainRun) {
  // Plain text is passed over quickly; what is not plain may stand anywhere in it.
  const struct {
    const char* code_page;
    Text other;
    CodePageEncoder::Changes changes;  // written as "?", and as the nearest letters
  } cases[] = {
      {"utf-8", Text(1, char16_t(0xD800)), {1, 0}},
      {"utf-8", Text(1, char16_t(0xDFFF)), {1, 0}},
      {"utf-8", u"\U0001F600", {0, 0}},
      {"utf-8", u"\uD7FF\uE000\uFFFF", {0, 0}},
      {"windows-1252", u"\U0001F600", {1, 0}},
      {"windows-1252", u"\u2713", {1, 0}},
      {"windows-1252", u"\u00E9\u20AC\u007F", {0, 0}},
      {"windows-1252", u"\u0151", {0, 1}},  // written as its letter, o
      {"us-ascii", u"\u00E9", {0, 1}},      // written as e
      {"us-ascii", u"\u0080", {1, 0}},
      {"us-ascii", u"?", {0, 0}},
      {"KOI8-R", u"\u00E9\u00E0\u00F1\u00E7\u03A9", {1, 4}},  // eanc?
  };
  for (const auto& c : cases) {
    const CodePageEncoder encoder{CodePage(c.code_page)};
    for (std::size_t length = 0; length <= 40; ++length) {
      for (std::size_t at = 0; at <= length; ++at) {
        const Text text = Text(at, u'a') + c.other + Text(length - at, u'~');
        ASSERT_EQ(encoder.Changed(text), c.changes)
            << c.code_page << " " << ::testing::PrintToString(Utf16ToUtf8(text));
      }
    }
  }
}

TEST(CodePageEncoder, AppendsPiecesAfterWhatTheOutputHolds) {
  CodePageEncoder encoder{CodePage("windows-1252")};
  std::string out = "x";
  encoder.Append(u"ő", out);
  encoder.Append(u"", out);
  encoder.Append(u"ü\U0001F600", out);
  EXPECT_EQ(out, "xo" + Bytes({0xFC}) + "?");
}

}  // namespace
}  // namespace tavrin
