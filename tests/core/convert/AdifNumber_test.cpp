#include "convert/AdifNumber.h"

#include <gtest/gtest.h>

#include "convert/NumberText.h"

namespace tavrin {
namespace {

// Digits, an optional leading minus and at most one decimal point: nothing else is a number to
// a logbook, and the value is the double that reading the text gives.
TEST(AdifNumber, IsDigitsWithAnOptionalMinusAndOnePoint) {
  const struct {
    TextView text;
    bool number;
  } cases[] = {
      {u"14.074", true}, {u"14", true},         {u"-3", true},      {u".5", true},
      {u"5.", true},     {u"0", true},          {u"", false},       {u".", false},
      {u"-", false},     {u"+14", false},       {u"1e3", false},    {u"14.0.74", false},
      {u" 14", false},   {u"14 ", false},       {u"1,5", false},    {u"--3", false},
      {u"3-", false},    {u"14.074MHz", false}, {u"\uFF11", false},  // a full-width digit
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Utf16ToUtf8(c.text));
    EXPECT_EQ(IsAdifNumber(c.text), c.number);
    EXPECT_EQ(AdifNumberValue(c.text).has_value(), c.number);
    if (c.number) {
      EXPECT_EQ(AdifNumberValue(c.text), ParseNumberText(c.text, u'.'));
    }
  }
  // Past what the one pass reads exactly, the general reading takes over.
  for (const TextView text : {u"14.0740000000000000000000001", u"123456789012345678901234",
                              u"0.000000000000000000000000014074", u"-99999999999999999.5"}) {
    EXPECT_EQ(AdifNumberValue(text), ParseNumberText(text, u'.')) << Utf16ToUtf8(text);
  }
  EXPECT_TRUE(IsAboveZero(u"0.001"));
  EXPECT_FALSE(IsAboveZero(u"0.000"));
  EXPECT_FALSE(IsAboveZero(u"-14"));
  EXPECT_FALSE(IsAboveZero(u"-0"));
}

TEST(AdifNumber, PowersWithAUnitAreTheirWatts) {
  const struct {
    TextView typed;
    std::optional<Text> watts;
  } cases[] = {
      {u"10W", u"10"},         {u"10w", u"10"},           {u"5 W", u"5"},
      {u"1kW", u"1000"},       {u"1KW", u"1000"},         {u"1.5kW", u"1500"},
      {u"0.5kW", u"500"},      {u"500mW", u"0.5"},        {u"500 mw", u"0.5"},
      {u"5mW", u"0.005"},      {u"1000mW", u"1"},         {u"10.50W", u"10.50"},
      {u"0.0kW", u"0"},        {u"100", std::nullopt},    {u"W", std::nullopt},
      {u"kW", std::nullopt},   {u"QRP", std::nullopt},    {u"-5W", std::nullopt},
      {u"5  W", std::nullopt}, {u"5 WATT", std::nullopt}, {u"100% EFLW", std::nullopt},
      {u"1e3W", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PowerInWatts(c.typed), c.watts) << Utf16ToUtf8(c.typed);
  }
}

}  // namespace
}  // namespace tavrin
