#include "read/LogLineSplitter.h"

#include <gtest/gtest.h>

#include <vector>

#include "read/LogLayout.h"
#include "support/Logs.h"

namespace tavrin {
namespace {

struct SplitCase {
  TextView line;
  std::vector<Text> fields;
};

void ExpectSplits(const std::vector<SplitCase>& cases) {
  LogLineSplitter reused;  // one splitter for all lines: nothing may carry over
  for (const SplitCase& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(Text(c.line)));
    EXPECT_EQ(test::SplitFields(c.line), c.fields);
    const std::vector<TextView>& views = reused.Split(c.line);
    EXPECT_EQ(std::vector<Text>(views.begin(), views.end()), c.fields);
  }
}

TEST(LogLineSplitter, OnlyCommasSeparateFields) {
  ExpectSplits({
      {u"x,y,z", {u"x", u"y", u"z"}},
      {u"x,,y", {u"x", u"", u"y"}},
      {u"x, ,y", {u"x", u"", u"y"}},
      {u"x,", {u"x", u""}},
      {u"x, ", {u"x"}},
      {u",x", {u"", u"x"}},
      {u",", {u"", u""}},
      {u",,", {u"", u"", u""}},
      {u"  x  ,  y  ", {u"x", u"y"}},
      {u"x y", {u"x y"}},
      {u"x\ty", {u"x\ty"}},
      {u"\tFT8  Sent: -10  Rcvd: -12 \t,Wu Bo", {u"FT8  Sent: -10  Rcvd: -12", u"Wu Bo"}},
      {u"x\u00A0y", {u"x\u00A0y"}},  // no-break space is no blank
      {u"x\u00A0", {u"x\u00A0"}},
      {u"\u0001x\u001F,\u0020y\u0020", {u"x", u"y"}},
      {u"", {}},
      {u"   ", {}},
      {u"\t \u0001", {}},
  });
}

TEST(LogLineSplitter, FindsACommaWhereverItStandsInALongLine) {
  // Commas are looked for several units at a time.
  for (std::size_t length = 0; length <= 40; ++length) {
    for (std::size_t at = 0; at <= length; ++at) {
      const Text before(at, u'x'), after(length - at, u'y');
      const std::vector<Text> expected{before, after};
      EXPECT_EQ(test::SplitFields(before + u"," + after), expected) << length << " " << at;
      EXPECT_EQ(test::SplitFields(before + u" \t," + after), expected) << length << " " << at;
    }
  }
}

TEST(LogLineSplitter, ShortFieldsOfEveryLengthSplitWhole) {
  // The line's last units are looked at together, and a comma before the field is left out.
  for (std::size_t a = 0; a <= 9; ++a) {
    for (std::size_t b = 0; b <= 9; ++b) {
      for (std::size_t c = 0; c <= 9; ++c) {
        const std::vector<Text> expected{Text(a, u'x'), Text(b, u'y'), Text(c, u'z')};
        ASSERT_EQ(test::SplitFields(expected[0] + u"," + expected[1] + u"," + expected[2]),
                  expected)
            << a << " " << b << " " << c;
      }
    }
  }
}

TEST(LogLineSplitter, WsjtxLineWithBlanksKeepsCommentAndName) {
  const std::vector<Text> fields = test::SplitFields(
      u"2020-08-09,10:20:00,2020-08-09,10:21:00,N0CALL,FN42,7.047500,FT4,+02,-05,,tnx QSO,Anna");
  ASSERT_EQ(fields.size(), 13u);
  EXPECT_EQ(fields[kTxPwr], u"");
  EXPECT_EQ(fields[kComment], u"tnx QSO");
  EXPECT_EQ(fields[kName], u"Anna");
}

// Passing over a blank or comma also passes over a low surrogate and non-spacing marks
// right after it; inside a field they stay.
TEST(LogLineSplitter, PassingOverSkipsLowSurrogatesAndNonSpacingMarks) {
  ExpectSplits({
      {u"x,\u0301y", {u"x", u"y"}},
      {u"x,\u0301\u0302\u0303y", {u"x", u"y"}},
      {u"x, \u0301y", {u"x", u"y"}},
      {u"x,\xDC00y", {u"x", u"y"}},
      {u"x,\xDC00\u0301y", {u"x", u"y"}},
      {u"x,\xDC00\xDC00y", {u"x", u"\xDC00y"}},  // only one low surrogate
      {u"x,\xD800\xDC00y", {u"x", u"\xD800\xDC00y"}},
      {u"x,\u0301", {u"x", u""}},  // the comma still ends the line
      {u"x,\u0301 ", {u"x"}},
      {u" \u0301", {}},
      {u"\u0301x", {u"\u0301x"}},
      {u"x\u0301,y", {u"x\u0301", u"y"}},
      {u"a \u0301b", {u"a \u0301b"}},
      {u"x,\u0300y", {u"x", u"y"}},
      {u"x,\u00B4y", {u"x", u"\u00B4y"}},  // a spacing accent is no mark
      {u"x,\u0903y", {u"x", u"\u0903y"}},  // a spacing combining mark (Mc) neither
      {u"\"x\" \u0301y", {u"\"x\" \u0301y"}},
  });
}

// WSJT-X quotes nothing: a quote typed into a comment or name stays where it was typed, and
// only the commas decide where fields end.
TEST(LogLineSplitter, QuotesAreOrdinaryCharacters) {
  ExpectSplits({
      {u"x,\"73\" tnx,Bob", {u"x", u"\"73\" tnx", u"Bob"}},
      {u"\"QSL via buro,Bob,EME", {u"\"QSL via buro", u"Bob", u"EME"}},
      {u"\"x,y\"", {u"\"x", u"y\""}},
      {u"\"\"", {u"\"\""}},
      {u"\"x\"\"y\"", {u"\"x\"\"y\""}},
      {u"xy\"zw", {u"xy\"zw"}},
      {u"  \"x\"  ,\"", {u"\"x\"", u"\""}},
      {u"\" x \",", {u"\" x \"", u""}},
  });
}

}  // namespace
}  // namespace tavrin
