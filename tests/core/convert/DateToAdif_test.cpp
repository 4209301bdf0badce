#include "convert/DateToAdif.h"

#include <gtest/gtest.h>

#include "Error.h"
#include "support/AdifDate.h"
#include "support/Describe.h"
#include "support/MessageOf.h"
#include "support/Messages.h"

namespace tavrin {
namespace {

struct DateCase {
  TextView input;
  TextView expected;  // the ADIF date
};

void ExpectFailure(TextView input, TextView message) {
  EXPECT_EQ(test::MessageOf<ValueError>([&] { test::AdifDateOf(input); }), Utf16ToUtf8(message))
      << test::Describe(input);
}

TEST(DateToAdif, ConvertsDatesAtTheirFixedPositions) {
  const DateCase cases[] = {
      {u"2020-08-09", u"20200809"},
      {u"2020/08/09", u"20200809"},  // position 5 and 8 are never looked at
      {u"2020.08.09", u"20200809"},
      {u"2020Z08z09", u"20200809"},        // letters: no month name, the pieces all the same
      {u"2020-08-09 10:15", u"20200809"},  // nor anything after position 10
      {u"2020-08-9", u"20200809"},         // a short day piece
      {u"2020-08- 9", u"20200809"},        // leading blanks in a piece
      {u"2020- 8-09", u"20200809"},
      {u"2020-+8-09", u"20200809"},
      {u"2020-08-$A", u"20200810"},  // hexadecimal pieces
      {u"2020-08-x9", u"20200809"},
      {u"2020-08-Xf", u"20200815"},
      {u"$7E4-08-09", u"20200809"},
      {u"0x7E-01-01", u"01260101"},
      {u"2020-02-29", u"20200229"},
      {u"2000-02-29", u"20000229"},
      {u"2020-12-31", u"20201231"},
      {u"0001-01-01", u"00010101"},
      {u"9999-12-31", u"99991231"},
  };
  for (const DateCase& c : cases)
    EXPECT_EQ(test::AdifDateOf(c.input), c.expected) << test::Describe(c.input);
}

TEST(DateToAdif, ReplacesEnglishAndRussianMonthNames) {
  const DateCase cases[] = {
      {u"2020-Aug-09", u"20200809"},
      {u"2020-Dec-01", u"20201201"},
      {u"2020-Jan-31", u"20200131"},
      {u"2020-\u0430\u0432\u0433-09", u"20200809"},  // авг
      {u"2020-\u044F\u043D\u0432-09", u"20200109"},  // янв
      {u"2020-\u0434\u0435\u043A-09", u"20201209"},  // дек
      {u"2020-\u043C\u0430\u0439-09", u"20200509"},  // май
      {u"2020-Sep-Oct", u"20200910"},                // each name shortens the text by one
  };
  for (const DateCase& c : cases)
    EXPECT_EQ(test::AdifDateOf(c.input), c.expected) << test::Describe(c.input);
}

TEST(DateToAdif, MonthNamesMatchCaseSensitivelyOnceAndInTableOrder) {
  const struct {
    TextView input;
    Text message;
  } cases[] = {
      // Case matters: "aug" stays, and the month piece "au" is no integer.
      {u"2020-aug-09", test::NotAnInteger(u"au")},
      // Only the first "May" is replaced, so the day piece is "Ma".
      {u"2020-May-May", test::NotAnInteger(u"Ma")},
      // "янв" (row 13) is replaced before "ноя" (row 23) in "ноянв", leaving "но01".
      {u"2020-09-\u043D\u043E\u044F\u043D\u0432", test::NotAnInteger(u"\u043D\u043E")},
      // "Sept" becomes "09t", moving the day piece to "-0".
      {u"2020-Sept-09", Utf8ToUtf16(test::kInvalidDate)},
  };
  for (const auto& c : cases) ExpectFailure(c.input, c.message);
}

TEST(DateToAdif, NamesTheFirstPieceThatIsNoIntegerInDayMonthYearOrder) {
  const struct {
    TextView input;
    TextView piece;
  } cases[] = {
      {u"2020-8-9", u""},  // day piece past the end
      {u"20200809", u""},       {u"", u""},
      {u"2020-8-09", u"8-"},    {u"09.08.2020", u".2"},
      {u"abcd-ef-gh", u"gh"},   {u"abcd-ef-01", u"ef"},
      {u"20x0-08-09", u"20x0"}, {u"2020-08-9 ", u"9 "},  // trailing blank
      {u"2020-08-  ", u"  "},                            // blanks only
      {u"2020-08-+ ", u"+ "},                            // blank after the sign
      {u"2020-08--", u"-"},                              // sign alone
      {u"2020-08-$", u"$"},                              // prefix alone
      {u"2020-08-0x", u"0x"},   {u"2020-08-1G", u"1G"},
      {u"2020-08-$G", u"$G"},   {u"2020-08-\uFF19", u"\uFF19"},  // fullwidth digit
  };
  for (const auto& c : cases) ExpectFailure(c.input, test::NotAnInteger(c.piece));
}

TEST(DateToAdif, RejectsIntegersThatNameNoGregorianDay) {
  const TextView inputs[] = {
      u"2100-02-29",  u"1900-02-29", u"2019-02-29", u"2020-02-30", u"2020-04-31", u"2020-13-01",
      u"2020-00-01",  u"2020-08-00", u"0000-01-01", u"2020-08--1", u"-001-01-01", u"2020-08-32",
      u" 2020-08-09",  // shifted: day 0, month 0, year 202
  };
  for (const TextView input : inputs) ExpectFailure(input, Utf8ToUtf16(test::kInvalidDate));
}

}  // namespace
}  // namespace tavrin
