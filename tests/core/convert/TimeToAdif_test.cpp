#include "convert/TimeToAdif.h"

#include <gtest/gtest.h>

#include "Error.h"
#include "support/Describe.h"
#include "support/MessageOf.h"
#include "support/Messages.h"

namespace tavrin {
namespace {

struct TimeCase {
  TextView input;
  TextView expected;
};

const LocaleSettings kEnglish{};  // ".", ":", "am", "pm"
const LocaleSettings kFinnish{u',', u'.', u"", u""};
const LocaleSettings kGreek{u',', u':', u"\u03C0.\u03BC.", u"\u03BC.\u03BC."};  // π.μ., μ.μ.

void ExpectTimes(const LocaleSettings& locale, std::initializer_list<TimeCase> cases) {
  for (const TimeCase& c : cases) {
    try {
      EXPECT_EQ(TimeToAdif(c.input, locale), c.expected) << test::Describe(c.input);
    } catch (const ValueError& error) {
      ADD_FAILURE() << test::Describe(c.input) << " failed: " << error.what();
    }
  }
}

void ExpectNoTimes(const LocaleSettings& locale, std::initializer_list<TextView> inputs) {
  for (const TextView input : inputs) {
    EXPECT_EQ(test::MessageOf<ValueError>([&] { TimeToAdif(input, locale); }),
              Utf16ToUtf8(test::NotATime(input)))
        << test::Describe(input);
  }
}

TEST(TimeToAdif, GivesFourDigitsExactlyForFiveCodeUnitInputs) {
  ExpectTimes(kEnglish, {
                            {u"10:15:30", u"101530"},
                            {u"10:15", u"1015"},
                            {u"23:59:59", u"235959"},
                            {u"20:00:00", u"200000"},
                            {u"19:59:59", u"195959"},
                            {u"00:00", u"0000"},
                            {u"9:15", u"091500"},  // four code units
                            {u"9:15:07", u"091507"},
                            {u"10", u"100000"},
                            {u"010:15", u"101500"},
                            {u"0010:0015", u"101500"},  // leading zeros do no harm
                            {u"1:2:3", u"0102"},        // five code units: seconds dropped
                            {u"1:2PM", u"1302"},
                            {u" 10:15", u"101500"},   // six code units
                            {u"10 : 15", u"101500"},  // blanks before every item
                            {u"  10 :15 : 30  ", u"101530"},
                        });
}

TEST(TimeToAdif, DropsMillisecondsWithoutRounding) {
  ExpectTimes(kEnglish, {
                            {u"10:15:30.999", u"101530"},
                            {u"10:15:30.5", u"101530"},
                            {u"23:59:59.999", u"235959"},
                            {u"10:15:30 . 0", u"101530"},
                        });
  ExpectNoTimes(kEnglish, {u"10:15:30.1000", u"10:15:30.", u"10:15.30", u"10.15"});
}

TEST(TimeToAdif, ReadsLeadingOrTrailingDesignators) {
  ExpectTimes(kEnglish, {
                            {u"10:15 PM", u"221500"},
                            {u"12:00 AM", u"000000"},
                            {u"12:30 PM", u"123000"},
                            {u"12:30 AM", u"003000"},
                            {u"PM 1:15", u"131500"},
                            {u"1PM", u"130000"},
                            {u"1pm", u"130000"},
                            {u"11:59:59 pM", u"235959"},
                            {u"am 9", u"090000"},
                            {u"10:15:30.5 PM", u"221530"},
                        });
  ExpectNoTimes(kEnglish, {u"13:00 PM", u"0:00 AM", u"AM 10 PM", u"10 AM PM", u"AM PM 10", u"AM",
                           u"10 A M", u"10 AMX"});
}

TEST(TimeToAdif, RejectsWhatIsNoTimeQuotingTheInput) {
  ExpectNoTimes(kEnglish,
                {u"24:00", u"24:00:00", u"30:00:00", u"23:60:00", u"10:60", u"10:15:60",
                 u"10:15:30Z", u"10:15:", u":15", u"10.15", u"", u" ", u"10000", u"10:15:30:00",
                 u"1 0:15", u"10\t:15", u"-1:15", u"+1:15", u"\uFF11\uFF10:15"});
}

TEST(TimeToAdif, AcceptsTheLocaleSeparatorsBesideColonAndFullStop) {
  ExpectTimes(kFinnish, {
                            {u"10.15.30", u"101530"},
                            {u"10:15:30", u"101530"},
                            {u"10.15:30", u"101530"},
                            {u"10.15", u"1015"},
                            {u"10.15.30,5", u"101530"},
                            {u"10.15.30.5", u"101530"},
                            {u"10:15 PM", u"221500"},  // English designators always count
                        });
  ExpectNoTimes(kFinnish, {u"10,15", u"10.15.30,", u"10-15"});
  // A comma as the decimal separator, as WSJT-X never writes it.
  ExpectTimes(kGreek, {{u"10:15:30,250", u"101530"}, {u"10:15:30.250", u"101530"}});
}

TEST(TimeToAdif, MatchesLocaleDesignatorsIgnoringCaseByFullFolding) {
  ExpectTimes(kGreek, {
                          {u"10:15 \u03BC.\u03BC.", u"221500"},
                          {u"10:15 \u039C.\u039C.", u"221500"},  // upper case
                          {u"\u03A0.\u039C. 12:00", u"000000"},
                          {u"10:15 pm", u"221500"},
                      });
  ExpectNoTimes(kGreek, {u"10:15 \u03BC.\u03BC", u"10:15 \u03BC\u03BC"});

  // An empty locale string never matches; the English ones still do.
  ExpectNoTimes(kFinnish, {u"10:15 ap.", u"10:15 x"});

  // A designator whose folding changes length.
  const LocaleSettings german{u',', u':', u"vorm.", u"nachm.stra\u00DFe"};
  ExpectTimes(german, {{u"1 NACHM.STRASSE", u"130000"}, {u"1 VORM.", u"010000"}});
}

TEST(TimeToAdif, TriesDesignatorsInTheirFixedOrder) {
  // Order: the locale AM string, "AM", the locale PM string, "PM". With the strings swapped
  // the locale AM string wins over "PM", and "AM" wins over the locale PM string.
  const LocaleSettings swapped{u'.', u':', u"PM", u"AM"};
  ExpectTimes(swapped, {{u"1 pm", u"010000"}, {u"1 am", u"010000"}});
}

TEST(TimeToAdif, ADesignatorThatStartsWithADigitIsTriedEvenOnPlainTimes) {
  // "12:00:00" reads as the designator "1", then 2:00:00 in the morning.
  const LocaleSettings digit_am{u'.', u':', u"1", u"PM"};
  ExpectTimes(digit_am, {{u"12:00:00", u"020000"}, {u"23:59:59", u"235959"}});
  // Plain times with the locale's separator, and out of range, as the general rules read them.
  ExpectTimes(kFinnish, {{u"23.59.59", u"235959"}, {u"00:00.00", u"000000"}});
  ExpectNoTimes(kEnglish, {u"24:00:00", u"23:60:00", u"23:59:60", u"2a:00:00", u"12-00-00"});
}

}  // namespace
}  // namespace tavrin
