/*
 * Pins how the bytes of a log become lines, in the order the work is done: ReadLogBytes fetches
 * them, DecodeLogText turns them into UTF-16 and SplitLogText cuts the text. ReadLogLines and
 * DecodeLogLines are checked as the steps joined. The rule that runs through the decoding tests is
 * that a byte order mark outranks the code page, and that UTF-8 behind a mark is read strictly
 * while the utf-8 code page replaces bad bytes.
 */
#include "LogLines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../support/TempDir.h"
#include "Error.h"

namespace tavrin {
namespace {

// Ill-formed UTF-8 behind a mark and half a UTF-16 unit both fail with these words.
const char kNoMapping[] =
    "No mapping for the Unicode character exists in the target multi-byte code page";

// The views are copied into Text so that they compare with the expected vectors.
std::vector<Text> Lines(TextView text) {
  const std::vector<TextView> views = SplitLogText(text);
  return std::vector<Text>(views.begin(), views.end());
}

TEST(SplitLogText, LinesEndAtCrLfCrOrLfAndNulEndsTheText) {
  struct Case {
    TextView text;
    std::vector<Text> lines;
  };
  // Only CR directly before LF makes one break, so "L0\n\rL2" has an empty line between its two. A
  // break at the end starts no further line: "L0\n\n" gives two lines, not three. Texts with a NUL
  // carry their length, as a view made from the pointer alone would end there.
  const Case cases[] = {
      {u"L0\nL1\rL2", {u"L0", u"L1", u"L2"}},
      {u"L0\r\n\r\nL2", {u"L0", u"", u"L2"}},
      {u"L0\n\rL2", {u"L0", u"", u"L2"}},
      {u"L0\r\r\nL2", {u"L0", u"", u"L2"}},
      {u"L0\r\n", {u"L0"}},
      {u"L0\n\n", {u"L0", u""}},
      {u"\r\n", {u""}},
      {u"\n\n\n", {u"", u"", u""}},
      {TextView(u"L0\0\r\nL1", 7), {u"L0"}},
      {TextView(u"\0L1", 3), {}},
      {TextView(u"L0\r\n\0", 5), {u"L0"}},
      {u"", {}},
      {u"  a , b  ", {u"  a , b  "}},  // lines are never trimmed
      {u"a\u2028b\u0085c\fd\ve", {u"a\u2028b\u0085c\fd\ve"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(Text(c.text)));
    EXPECT_EQ(Lines(c.text), c.lines);
  }
}

struct DecodeCase {
  const char* name;
  std::string bytes;
  Text text;
};

TEST(DecodeLogText, ByteOrderMarkChoosesTheEncoding) {
  const CodePage windows1252("windows-1252");
  // Literals are split before "e", "a" or "A" because a \x escape takes in every hexadecimal digit
  // that follows. An odd byte after at least one full unit is dropped, and FF FE 00 00 is UTF-16
  // with a NUL, not a UTF-32 mark.
  const DecodeCase cases[] = {
      {"no mark: the code page",
       "Gr\xC3\xBC\xC3\x9F"
       "e",
       u"Gr\u00C3\u00BC\u00C3\u0178e"},
      {"UTF-8 mark",
       "\xEF\xBB\xBFGr\xC3\xBC\xC3\x9F"
       "e",
       u"Grüße"},
      {"UTF-8 mark, four-byte character", "\xEF\xBB\xBF\xF0\x9F\x98\x80", u"\U0001F600"},
      {"UTF-8 mark alone", "\xEF\xBB\xBF", u""},
      {"UTF-8 mark, NUL kept",
       std::string("\xEF\xBB\xBF"
                   "a\0b",
                   6),
       Text(u"a\0b", 3)},
      {"two bytes of the UTF-8 mark", "\xEF\xBB", u"\u00EF\u00BB"},
      {"UTF-16 LE",
       std::string("\xFF\xFE"
                   "A\0,\0B\0",
                   8),
       u"A,B"},
      {"UTF-16 BE", std::string("\xFE\xFF\0A\0,\0B", 8), u"A,B"},
      {"UTF-16 LE, odd last byte dropped",
       std::string("\xFF\xFE"
                   "A\0B",
                   5),
       u"A"},
      {"UTF-16 BE, non-ASCII", std::string("\xFE\xFF\x04\x16\xD8\x3D\xDE\x00", 8), u"Ж\U0001F600"},
      {"UTF-16 LE, lone surrogates kept", std::string("\xFF\xFE\x00\xDC\x3D\xD8", 6),
       u"\xDC00\xD83D"},
      {"UTF-16 LE mark alone", "\xFF\xFE", u""},
      {"UTF-16 LE, FF FE 00 00", std::string("\xFF\xFE\0\0A\0", 6), Text(u"\0A", 2)},
      {"one byte", "\xFF", u"\u00FF"},
      {"empty", "", u""},
  };
  for (const DecodeCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DecodeLogText(c.bytes, windows1252), c.text);
  }
}

TEST(DecodeLogText, Utf8CodePageIsLenientWithoutAMark) {
  const CodePage utf8("utf-8");
  // The encoded surrogate ED A0 80 gives three U+FFFD, one for each byte; behind a mark the same
  // bytes are an error.
  EXPECT_EQ(DecodeLogText("G\xFF"
                          "r\xC3\xBC\xED\xA0\x80",
                          utf8),
            u"G\uFFFDrü\uFFFD\uFFFD\uFFFD");
}

TEST(DecodeLogText, IllFormedUtf8AfterAMarkAndAHalfUnitFail) {
  const CodePage windows1252("windows-1252");
  const DecodeCase cases[] = {
      {"bad byte", "\xEF\xBB\xBFG\xFF", u""},
      {"truncated sequence", "\xEF\xBB\xBFG\xC3", u""},
      {"bad byte far after good text", "\xEF\xBB\xBF" + std::string(100000, 'a') + "\r\n\x80", u""},
      {"encoded surrogate", "\xEF\xBB\xBF\xED\xA0\x80", u""},
      {"overlong form", "\xEF\xBB\xBF\xC0\x80", u""},
      {"beyond U+10FFFF", "\xEF\xBB\xBF\xF4\x90\x80\x80", u""},
      {"UTF-16 LE mark and one byte", "\xFF\xFE\x41", u""},
      {"UTF-16 BE mark and one byte", "\xFE\xFF\x41", u""},
  };
  for (const DecodeCase& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      DecodeLogText(c.bytes, windows1252);
      // Reached only if the decoding returned. An exception that is not an Error leaves the test
      // and fails it there.
      ADD_FAILURE() << "no error";
    } catch (const Error& error) {
      EXPECT_STREQ(error.what(), kNoMapping);
    }
  }
}

TEST(ReadLogLines, ReadsAndSplitsAFile) {
  const test::TempDir dir;
  const auto file = dir.Write("wsjtx.log",
                              "\xEF\xBB\xBF"
                              "a,b\r\n\r\nc\xC3\xA9\n");
  EXPECT_EQ(ReadLogLines(file, CodePage("windows-1252")), (std::vector<Text>{u"a,b", u"", u"cé"}));
  EXPECT_EQ(DecodeLogLines("x\ry", CodePage("windows-1252")), (std::vector<Text>{u"x", u"y"}));
}

TEST(ReadLogBytes, ReadsEveryByteOfALargeFile) {
  const test::TempDir dir;
  std::string bytes;
  // 7 and 256 share no factor, so the bytes run through all 256 values, NUL, CR and LF among them,
  // before they repeat.
  for (int i = 0; bytes.size() < 3'000'000; ++i) bytes.push_back(static_cast<char>(i * 7));
  EXPECT_EQ(ReadLogBytes(dir.Write("big.log", bytes)), bytes);
  EXPECT_EQ(ReadLogBytes(dir.Write("empty.log", "")), "");
}

}  // namespace
}  // namespace tavrin
