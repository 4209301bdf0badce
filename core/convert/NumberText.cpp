#include "convert/NumberText.h"
#include "text/CodeUnit.h"

#include <charconv>
#include <cstdint>
#include <string>
#include <system_error>

namespace tavrin {
namespace {

// The pieces of a number text, as views into it.
struct NumberParts {
  bool negative = false;
  TextView integer_digits;
  TextView fraction_digits;
  int exponent = 0;
};

class NumberTextReader {
 public:
  NumberTextReader(TextView text, char16_t decimal_separator)
      : text_(text), decimal_separator_(decimal_separator) {}

  std::optional<NumberParts> Read() {
    NumberParts parts;
    SkipBlanks();
    if (Peek() == u'+' || Peek() == u'-') parts.negative = text_[pos_++] == u'-';
    parts.integer_digits = Digits();
    // Peek() reads NUL at the end, which a locale may give as its separator.
    const bool has_separator =
        pos_ < text_.size() && (Peek() == u'.' || Peek() == decimal_separator_);
    if (has_separator) {
      ++pos_;
      parts.fraction_digits = Digits();
    }
    if (parts.integer_digits.empty() && !has_separator) return std::nullopt;
    if ((Peek() == u'E' || Peek() == u'e') && !ReadExponent(&parts.exponent)) return std::nullopt;
    SkipBlanks();
    if (pos_ != text_.size()) return std::nullopt;
    return parts;
  }

 private:
  char16_t Peek() const { return pos_ < text_.size() ? text_[pos_] : u'\0'; }

  void SkipBlanks() {
    while (Peek() == u' ') ++pos_;
  }

  TextView Digits() {
    const std::size_t start = pos_;
    while (IsAsciiDigit(Peek())) ++pos_;
    return text_.substr(start, pos_ - start);
  }

  // Digits while the exponent is below 500; a digit left over makes the text invalid.
  bool ReadExponent(int* exponent) {
    ++pos_;  // The "E" or "e".
    bool negative = false;
    if (Peek() == u'+' || Peek() == u'-') negative = text_[pos_++] == u'-';
    int value = 0;
    while (value < 500 && IsAsciiDigit(Peek())) value = value * 10 + (text_[pos_++] - u'0');
    if (IsAsciiDigit(Peek())) return false;
    *exponent = negative ? -value : value;
    return true;
  }

  TextView text_;
  char16_t decimal_separator_;
  std::size_t pos_ = 0;
};

// The decimal exponent of the first significant digit, telling an overflow from an
// underflow when from_chars reports the value out of range.
long long Magnitude(const NumberParts& parts) {
  const std::size_t first = parts.integer_digits.find_first_not_of(u'0');
  if (first != TextView::npos) {
    return static_cast<long long>(parts.integer_digits.size() - first) + parts.exponent;
  }
  const std::size_t fraction_first = parts.fraction_digits.find_first_not_of(u'0');
  if (fraction_first == TextView::npos) return 0;
  return parts.exponent - static_cast<long long>(fraction_first);
}

constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                   1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                   1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// Clinger's fast path: a mantissa of at most 15 significant digits and a power of ten up
// to 1e22 are both exact doubles, so one multiplication or division rounds correctly.
std::optional<double> ExactlyRoundedFast(const NumberParts& parts) {
  uint64_t mantissa = 0;
  int significant = 0;
  for (const TextView digits : {parts.integer_digits, parts.fraction_digits}) {
    for (const char16_t unit : digits) {
      if (significant > 0 || unit != u'0') ++significant;
      mantissa = mantissa * 10 + static_cast<uint64_t>(unit - u'0');
      if (significant > 15) return std::nullopt;
    }
  }
  const long long power = parts.exponent - static_cast<long long>(parts.fraction_digits.size());
  if (power < -22 || power > 22) return std::nullopt;
  const auto value = static_cast<double>(mantissa);
  const double scaled = power < 0 ? value / kPowersOfTen[-power] : value * kPowersOfTen[power];
  return parts.negative ? -scaled : scaled;
}

// Any other number through from_chars, written in its own form: digits "." digits "e" exponent.
std::optional<double> ExactlyRoundedSlow(const NumberParts& parts) {
  std::string ascii;
  if (parts.negative) ascii.push_back('-');
  for (const char16_t unit : parts.integer_digits) ascii.push_back(static_cast<char>(unit));
  ascii.push_back('.');
  for (const char16_t unit : parts.fraction_digits) ascii.push_back(static_cast<char>(unit));
  char exponent[8] = {'e'};
  const auto written = std::to_chars(exponent + 1, exponent + sizeof exponent, parts.exponent);
  ascii.append(exponent, written.ptr);
  double value = 0.0;
  const char* end = ascii.data() + ascii.size();
  const auto [ptr, error] = std::from_chars(ascii.data(), end, value);
  if (error == std::errc::result_out_of_range) {
    if (Magnitude(parts) > 0) return std::nullopt;
    return parts.negative ? -0.0 : 0.0;  // Below the smallest subnormal: the nearest is zero.
  }
  if (error != std::errc() || ptr != end) return std::nullopt;
  return value;
}

std::optional<double> ToDouble(const NumberParts& parts) {
  if (parts.integer_digits.empty() && parts.fraction_digits.empty()) {
    return parts.negative ? -0.0 : 0.0;  // A lone decimal separator.
  }
  if (const std::optional<double> value = ExactlyRoundedFast(parts)) return value;
  return ExactlyRoundedSlow(parts);
}

}  // namespace

std::optional<double> ParseNumberText(TextView text, char16_t decimal_separator) {
  const std::optional<NumberParts> parts = NumberTextReader(text, decimal_separator).Read();
  if (!parts) return std::nullopt;
  return ToDouble(*parts);
}

}  // namespace tavrin
