/*
 * Checks, reads and rescales decimal numbers held as UTF-16 text. IsAdifNumber and AdifNumberValue
 * accept the same syntax in separate loops, so a change to one belongs in the other too.
 * PowerInWatts checks its number with IsAdifNumber, then moves the decimal point within the digits
 * rather than computing with a double, so no rounding enters the result.
 */
#include "convert/AdifNumber.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "convert/NumberText.h"
#include "text/CaseFold.h"
#include "text/CodeUnit.h"

namespace tavrin {
namespace {

// The digits of a number written as `digits` with the decimal point after `point` of them
// (which may lie outside them), without the zeros that say nothing.
Text WithPointAt(const Text& digits, std::ptrdiff_t point) {
  const auto size = static_cast<std::ptrdiff_t>(digits.size());
  Text text;
  // Digits "5" with point -2 give "0.005"; digits "1" with point 4 give "1000" in the next branch.
  if (point <= 0) {
    text = u"0." + Text(static_cast<std::size_t>(-point), u'0') + digits;
  } else if (point >= size) {
    text = digits + Text(static_cast<std::size_t>(point - size), u'0');
  } else {
    text = digits.substr(0, static_cast<std::size_t>(point)) + u"." +
           digits.substr(static_cast<std::size_t>(point));
  }
  // Zeros are cut only behind a point, since those of "1000" count. The point also ends the loop
  // before the text can run empty.
  if (text.find(u'.') != Text::npos) {
    while (text.back() == u'0') text.pop_back();
    if (text.back() == u'.') text.pop_back();
  }
  const std::size_t leading = text.find_first_not_of(u'0');
  if (leading == Text::npos) return u"0";
  // One zero stays before a point: "00.5" becomes "0.5", while "0010" becomes "10".
  const std::size_t keep = text[leading] == u'.' ? 1 : 0;
  return text.substr(leading >= keep ? leading - keep : 0);
}

// Powers of ten that a double holds exactly: dividing an integer below 2^53 by one of them
// rounds as reading the decimal text does.
constexpr std::array<double, 23> kExactPowersOfTen = {
    1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
    1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr std::uint64_t kExactMantissa = std::uint64_t{1} << 53;

}  // namespace

// Every frequency of every QSO is read here, so the usual number is read in one pass.
std::optional<double> AdifNumberValue(TextView text) {
  std::size_t i = !text.empty() && text.front() == u'-' ? 1 : 0;
  const bool negative = i == 1;
  std::uint64_t mantissa = 0;
  std::size_t digits = 0;
  std::size_t fraction_digits = 0;
  bool point = false;
  for (; i < text.size(); ++i) {
    const char16_t unit = text[i];
    if (unit == u'.' && !point) {
      point = true;
    } else if (IsAsciiDigit(unit)) {
      ++digits;
      fraction_digits += point ? 1 : 0;
      // Once the mantissa reaches 2^53 it stops growing, so it stays below 10 * 2^53 and cannot
      // overflow 64 bits. The digits are still checked and counted, and the slower parser below
      // takes over.
      if (mantissa < kExactMantissa)
        mantissa = mantissa * 10 + static_cast<std::uint64_t>(unit - u'0');
    } else {
      return std::nullopt;
    }
  }
  if (digits == 0) return std::nullopt;
  if (mantissa >= kExactMantissa || fraction_digits >= kExactPowersOfTen.size()) {
    return ParseNumberText(text, u'.');
  }
  // "14.074" is 14074 with three fraction digits, so 14074 / 1e3: one division of two exact
  // values, rounded once.
  const double value = static_cast<double>(mantissa) / kExactPowersOfTen[fraction_digits];
  return negative ? -value : value;
}

bool IsAdifNumber(TextView text) {
  if (!text.empty() && text.front() == u'-') text.remove_prefix(1);
  std::size_t points = 0;
  std::size_t digits = 0;
  for (const char16_t unit : text) {
    if (unit == u'.') {
      ++points;
    } else if (IsAsciiDigit(unit)) {
      ++digits;
    } else {
      return false;
    }
  }
  return digits > 0 && points <= 1;
}

bool IsAboveZero(TextView adif_number) {
  if (adif_number.empty() || adif_number.front() == u'-') return false;
  // One nonzero digit anywhere is enough: "0.01" passes, "0.00" does not. The syntax is not
  // checked here.
  return std::any_of(adif_number.begin(), adif_number.end(),
                     [](char16_t unit) { return unit >= u'1' && unit <= u'9'; });
}

std::optional<Text> PowerInWatts(TextView power) {
  if (power.empty() || FoldAscii(power.back()) != u'w') return std::nullopt;
  power.remove_suffix(1);
  int thousands = 0;
  // The prefix is looked for only after the W is gone. Case is ignored, so "MW" also means
  // milliwatts.
  if (!power.empty() && FoldAscii(power.back()) == u'k') thousands = 1;
  if (!power.empty() && FoldAscii(power.back()) == u'm') thousands = -1;
  if (thousands != 0) power.remove_suffix(1);
  // Only one blank is dropped; a second one stays and makes IsAdifNumber refuse the text.
  if (!power.empty() && power.back() == u' ') power.remove_suffix(1);
  if (power.empty() || power.front() == u'-' || !IsAdifNumber(power)) return std::nullopt;
  if (thousands == 0) return Text(power);
  Text digits;
  std::ptrdiff_t point = -1;
  for (const char16_t unit : power) {
    if (unit == u'.') {
      point = static_cast<std::ptrdiff_t>(digits.size());
    } else {
      digits.push_back(unit);
    }
  }
  if (point < 0) point = static_cast<std::ptrdiff_t>(digits.size());
  // "1.5kW" has digits "15" and point 1, moved to 4: "1500". "500mW" moves point 3 to 0: "0.500",
  // trimmed to "0.5".
  return WithPointAt(digits, point + 3 * thousands);
}

}  // namespace tavrin
