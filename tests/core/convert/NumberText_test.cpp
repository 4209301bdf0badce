/*
 * Checks ParseNumberText, which reads a whole text as a double or gives no value. Two helpers take
 * the decimal separator and a list of texts, one for those that must give an exact double and one
 * for those that must be refused. A further test compares 20000 generated numbers with
 * std::from_chars.
 */
#include "convert/NumberText.h"
#include "support/Describe.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <random>
#include <string>

namespace tavrin {
namespace {

struct NumberCase {
  TextView input;
  double expected;
};

void ExpectNumbers(char16_t separator, std::initializer_list<NumberCase> cases) {
  for (const NumberCase& c : cases) {
    const std::optional<double> value = ParseNumberText(c.input, separator);
    // Stops the helper at the first text without a value, since the next line reads the value.
    ASSERT_TRUE(value.has_value()) << test::Describe(c.input);
    EXPECT_EQ(*value, c.expected) << test::Describe(c.input);
    // -0.0 equals 0.0, so the comparison above cannot tell whether the sign of "-0" or "-." was
    // kept.
    EXPECT_EQ(std::signbit(*value), std::signbit(c.expected)) << test::Describe(c.input);
  }
}

void ExpectNoNumbers(char16_t separator, std::initializer_list<TextView> inputs) {
  for (const TextView input : inputs) {
    const std::optional<double> value = ParseNumberText(input, separator);
    EXPECT_FALSE(value.has_value()) << test::Describe(input) << " gave " << value.value_or(0);
  }
}

TEST(NumberText, ReadsSignsDigitsSeparatorAndExponent) {
  ExpectNumbers(u'.', {
                          {u"14.074", 14.074},
                          {u"14.074000", 14.074},
                          {u"  14.074  ", 14.074},
                          {u"+14.074", 14.074},
                          {u"-14.074", -14.074},
                          {u"14", 14.0},
                          {u"14.", 14.0},
                          {u".5", 0.5},
                          {u"1.4074E1", 14.074},
                          {u"1.4074e+1", 14.074},
                          {u"140740e-4", 14.074},
                          {u"14E", 14.0},  // an exponent without digits is 0
                          {u"14e-", 14.0},
                          {u"1e0000000000002", 100.0},  // leading zeros stay below 500
                          {u".", 0.0},                  // a lone separator reads as zero
                          {u"-.", -0.0},
                          {u"-0", -0.0},
                          {u"0.1", 0.1},  // nearest double, not a sum of digit values
                          {u"1e308", 1e308},
                          {u"4.9e-324", 4.9e-324},
                          {u"1e-400", 0.0},  // below the smallest subnormal
                      });
}

// Digits and exponent have to be taken together. 1e-401 alone is below the smallest double and
// 1e400 above the largest, so scaling an already rounded mantissa would give 0 or infinity instead
// of 1. In the last text 1e-801 times 1e300 is 1e-501, which is still too small and reads as zero.
TEST(NumberText, ReadsLongMantissasExactly) {
  const Text tiny_digits = u"0." + Text(400, u'0') + u"1e401";  // 1e-401 * 1e401
  const Text huge_digits = u"1" + Text(400, u'0') + u"e-400";
  ExpectNumbers(u'.', {{tiny_digits, 1.0}, {huge_digits, 1.0}});
  const Text underflow = u"0." + Text(800, u'0') + u"1e300";
  ExpectNumbers(u'.', {{underflow, 0.0}});
}

TEST(NumberText, RoundsLikeFromCharsAcrossDigitCountsAndExponents) {
  // Short mantissas with small exponents take a faster road than long or far ones; both
  // must give the double nearest to the decimal number.
  std::mt19937 random(20200809);
  // The fixed seed gives the same texts on each run, so a failure can be repeated.
  for (int i = 0; i < 20000; ++i) {
    std::string ascii;
    // Up to 11 digits before the point and 13 after it, either of which may be none.
    const int integer_digits = static_cast<int>(random() % 12);
    const int fraction_digits = static_cast<int>(random() % 14);
    for (int d = 0; d < integer_digits; ++d)
      ascii.push_back(static_cast<char>('0' + random() % 10));
    ascii.push_back('.');
    for (int d = 0; d < fraction_digits; ++d) {
      ascii.push_back(static_cast<char>('0' + random() % 10));
    }
    // About half of the texts get an exponent, from -30 to 30.
    if (random() % 2 == 0) ascii += "e" + std::to_string(static_cast<int>(random() % 61) - 30);
    // Must start at zero: when both digit counts are 0 the text begins with a bare point, which
    // from_chars refuses, leaving the variable as it was. ParseNumberText reads such a text as
    // zero, so the two still agree.
    double expected = 0.0;
    std::from_chars(ascii.data(), ascii.data() + ascii.size(), expected);
    const std::optional<double> value = ParseNumberText(Text(ascii.begin(), ascii.end()), u'.');
    ASSERT_TRUE(value.has_value()) << ascii;
    ASSERT_EQ(*value, expected) << ascii;
  }
}

// Either sign may separate the decimals, but only one of them and only once. Digit grouping is not
// read: 1,000,000 is refused, not taken as a million.
TEST(NumberText, AcceptsTheLocaleDecimalSeparatorBesideFullStop) {
  ExpectNumbers(u',', {{u"14,074", 14.074}, {u"14.074", 14.074}, {u",", 0.0}, {u"1,5e1", 15.0}});
  ExpectNoNumbers(u',', {u"14,074.5", u"1,000,000", u"14,,0"});
}

// Spaces around a number are skipped, but a tab, a no-break space or a space inside it is not. Too
// large a number such as 1e309 gives no value, whereas one too small, like 1e-400, gives zero.
// Only ASCII digits count, so the full-width 14 is refused.
TEST(NumberText, RejectsEverythingElse) {
  ExpectNoNumbers(u'.',
                  {
                      u"",       u" ",         u"+",        u"-",      u"e5",           u"E",
                      u"14,074", u"14.074MHz", u"abc",      u"1 4",    u"14..0",        u"14.0.1",
                      u"0x1A",   u"$1A",       u"INF",      u"inf",    u"NAN",          u"- 14",
                      u"+-14",   u"\t14",      u"14\u00A0", u"1e5000", u"1e500",        u"1e400",
                      u"1e309",  u"-1e400",    u"1e+ 5",    u"1e--5",  u"\uFF11\uFF14",
                  });
}

}  // namespace
}  // namespace tavrin
