// DateToAdif, TimeToAdif, FreqToBand and ModeToAdif on arbitrary text under arbitrary locale
// values: each either gives a well-formed ADIF value or fails with its own message.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "Error.h"
#include "FuzzSupport.h"
#include "convert/FreqToBand.h"
#include "convert/LocaleSettings.h"
#include "convert/ModeToAdif.h"
#include "convert/TimeToAdif.h"
#include "support/AdifDate.h"
#include "support/Messages.h"

using namespace tavrin;

namespace {

// The locale separators come from here, so the conversions meet plausible values and senseless
// ones, such as half of a surrogate pair.
char16_t PickChar(FuzzedDataProvider& provider) {
  // Mostly separators that locales use, sometimes any code unit at all.
  static constexpr std::array<char16_t, 10> kUsual = {u'.',      u',', u':', u' ',      u'\u00A0',
                                                      u'\u066B', u'h', u'-', u'\u202F', u'\''};
  // The range is inclusive and must match the ten entries of kUsual; a longer or shorter table
  // needs a new upper bound.
  if (provider.ConsumeBool()) return kUsual[provider.ConsumeIntegralInRange<std::size_t>(0, 9)];
  return provider.ConsumeIntegral<char16_t>();
}

// Stops early once the input is used up, since the provider would then go on handing out zeros and
// pad the text with NULs.
Text PickText(FuzzedDataProvider& provider, std::size_t max_units) {
  const auto length = provider.ConsumeIntegralInRange<std::size_t>(0, max_units);
  Text text;
  for (std::size_t i = 0; i < length && provider.remaining_bytes() > 0; ++i) {
    text.push_back(provider.ConsumeIntegral<char16_t>());
  }
  return text;
}

// Only ValueError is caught, so any other exception leaves the fuzz target and ends the run as a
// crash.
void CheckDate(TextView input) {
  Text date;
  try {
    date = test::AdifDateOf(input);
  } catch (const ValueError& error) {
    const Text& message = error.message();
    // Whatever the piece: the message around it, from its closing quote on.
    const Text after_piece = test::NotAnInteger(TextView()).substr(1);
    // The quoted piece itself is not compared, only what stands around it.
    FUZZ_CHECK(message == Utf8ToUtf16(test::kInvalidDate) ||
               (fuzz::StartsWith(message, u"'") && fuzz::EndsWith(message, after_piece)));
    return;
  }
  // Length and digits come first because the slices below rely on them: "20240229" gives 2024, 2
  // and 29.
  FUZZ_CHECK(date.size() == 8 && fuzz::IsAsciiDigits(date));
  const int year = fuzz::Number(TextView(date).substr(0, 4));
  const int month = fuzz::Number(TextView(date).substr(4, 2));
  const int day = fuzz::Number(TextView(date).substr(6, 2));
  // By the Gregorian rule 2024 and 2000 are leap years, 1900 is not.
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The month must be in range before it serves as an index below; month 0 would read ahead of the
  // table.
  FUZZ_CHECK(year >= 1 && month >= 1 && month <= 12 && day >= 1);
  FUZZ_CHECK(day <= kDays[month - 1] + (month == 2 && leap ? 1 : 0));
}

void CheckTime(TextView input, const LocaleSettings& locale) {
  Text time;
  try {
    time = TimeToAdif(input, locale);
  } catch (const ValueError& error) {
    // Unlike the date message, this one is compared whole, built from the entire input.
    FUZZ_CHECK(error.message() == test::NotATime(input));
    return;
  }
  // The length of the input alone decides the form: five units, as in "10:16", give four digits,
  // any other length six.
  FUZZ_CHECK(time.size() == (input.size() == 5 ? 4u : 6u));
  FUZZ_CHECK(fuzz::IsAsciiDigits(time));
  FUZZ_CHECK(fuzz::Number(TextView(time).substr(0, 2)) < 24);
  FUZZ_CHECK(fuzz::Number(TextView(time).substr(2, 2)) < 60);
  // Only the six-digit form has seconds to look at, and 60 is refused, so a leap second does not
  // pass.
  if (time.size() == 6) FUZZ_CHECK(fuzz::Number(TextView(time).substr(4, 2)) < 60);
}

// An empty result is allowed for any input. Otherwise the band must be spelled exactly as in the
// table, so a band added to FreqToBand must be added here too.
void CheckBand(TextView input) {
  static const Text kBands[] = {u"2190m", u"630m",  u"560m", u"160m", u"80m",   u"60m",    u"40m",
                                u"30m",   u"20m",   u"17m",  u"15m",  u"12m",   u"10m",    u"8m",
                                u"6m",    u"5m",    u"4m",   u"2m",   u"1.25m", u"70cm",   u"33cm",
                                u"23cm",  u"13cm",  u"9cm",  u"6cm",  u"3cm",   u"1.25cm", u"6mm",
                                u"4mm",   u"2.5mm", u"2mm",  u"1mm",  u"submm"};
  const TextView band = FreqToBand(input);
  FUZZ_CHECK(band.empty() ||
             std::find(std::begin(kBands), std::end(kBands), band) != std::end(kBands));
}

// The input must come through unchanged in one of two places: as the mode with no submode, or as
// the submode of MFSK.
void CheckMode(TextView input) {
  const AdifMode mode = ModeToAdif(input);
  if (mode.submode.empty()) {
    FUZZ_CHECK(mode.mode == input);
  } else {
    FUZZ_CHECK(mode.mode == u"MFSK" && mode.submode == input);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider provider(data, size);
  LocaleSettings locale;
  if (provider.ConsumeBool()) {
    locale.decimal_separator = PickChar(provider);
    locale.time_separator = PickChar(provider);
    locale.am = PickText(provider, 6);
    locale.pm = PickText(provider, 6);
  }
  // This takes everything left, so the locale has to be drawn before it.
  const std::string rest = provider.ConsumeRemainingBytesAsString();
  const Text input = fuzz::BytesToUtf16(rest);
  CheckDate(input);
  CheckTime(input, locale);
  CheckBand(input);
  CheckMode(input);
  // The same text read as Latin-1 bytes, so plain ASCII inputs are easy to reach.
  Text narrow;
  // The cast keeps byte 0xE9 as U+00E9; where char is signed, it would otherwise widen to U+FFE9.
  for (char c : rest) narrow.push_back(static_cast<unsigned char>(c));
  CheckDate(narrow);
  CheckTime(narrow, locale);
  CheckBand(narrow);
  return 0;
}
