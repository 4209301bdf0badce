#include "convert/DateToAdif.h"

#include <array>
#include <cstdint>
#include <optional>

#include "Error.h"
#include "text/CodeUnit.h"

namespace tavrin {
namespace {

struct MonthName {
  TextView pattern;
  TextView number;
};

// English first, then Russian; each replaces only its first occurrence, in this order.
constexpr std::array<MonthName, 24> kMonthNames{{
    {u"Jan", u"01"},
    {u"Feb", u"02"},
    {u"Mar", u"03"},
    {u"Apr", u"04"},
    {u"May", u"05"},
    {u"Jun", u"06"},
    {u"Jul", u"07"},
    {u"Aug", u"08"},
    {u"Sep", u"09"},
    {u"Oct", u"10"},
    {u"Nov", u"11"},
    {u"Dec", u"12"},
    {u"\u044F\u043D\u0432", u"01"},
    {u"\u0444\u0435\u0432", u"02"},
    {u"\u043C\u0430\u0440", u"03"},
    {u"\u0430\u043F\u0440", u"04"},
    {u"\u043C\u0430\u0439", u"05"},
    {u"\u0438\u044E\u043D", u"06"},
    {u"\u0438\u044E\u043B", u"07"},
    {u"\u0430\u0432\u0433", u"08"},
    {u"\u0441\u0435\u043D", u"09"},
    {u"\u043E\u043A\u0442", u"10"},
    {u"\u043D\u043E\u044F", u"11"},
    {u"\u0434\u0435\u043A", u"12"},
}};

// Every month name starts with a letter at or above 'A'; a date made only of digits and
// separators below it, the usual case, needs no copy.
bool MayHoldMonthName(TextView date) {
  for (const char16_t unit : date) {
    if (unit >= u'A') return true;
  }
  return false;
}

void ReplaceMonthNames(Text& date) {
  for (const MonthName& month : kMonthNames) {
    const std::size_t found = date.find(month.pattern);
    if (found != Text::npos) date.replace(found, month.pattern.size(), month.number);
  }
}

// The piece at 0-based `first`, `count` long, holding only what exists of it.
TextView Piece(TextView date, std::size_t first, std::size_t count) {
  return first >= date.size() ? TextView() : date.substr(first, count);
}

int HexDigitValue(char16_t unit) {
  if (IsAsciiDigit(unit)) return unit - u'0';
  if (unit >= u'a' && unit <= u'f') return unit - u'a' + 10;
  if (unit >= u'A' && unit <= u'F') return unit - u'A' + 10;
  return -1;
}

// Leading blanks, an optional sign directly before the number, then decimal digits or a
// hexadecimal prefix ($, x, X, 0x, 0X) and hexadecimal digits, and nothing after.
std::optional<int32_t> ParseIntegerPiece(TextView piece) {
  const auto at = [piece](std::size_t i) { return i < piece.size() ? piece[i] : u'\0'; };
  std::size_t pos = 0;
  while (at(pos) == u' ') ++pos;
  const bool negative = at(pos) == u'-';
  if (negative || at(pos) == u'+') ++pos;
  int base = 10;
  if (at(pos) == u'$' || at(pos) == u'x' || at(pos) == u'X') {
    base = 16;
    pos += 1;
  } else if (at(pos) == u'0' && (at(pos + 1) == u'x' || at(pos + 1) == u'X')) {
    base = 16;
    pos += 2;
  }
  if (pos >= piece.size()) return std::nullopt;
  // The cut pieces are too short to reach these limits; the rule holds them all the same.
  const int64_t limit = negative ? int64_t{1} << 31 : (int64_t{1} << 31) - 1;
  int64_t value = 0;
  for (; pos < piece.size(); ++pos) {
    const int digit = HexDigitValue(piece[pos]);
    if (digit < 0 || digit >= base) return std::nullopt;
    value = value * base + digit;
    if (value > limit) return std::nullopt;
  }
  return static_cast<int32_t>(negative ? -value : value);
}

int32_t ReadPiece(TextView piece) {
  if (const auto value = ParseIntegerPiece(piece)) return *value;
  throw ValueError(u"'" + Text(piece) + u"' is not a valid integer value");
}

bool IsLeapYear(int32_t year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

bool IsGregorianDay(int32_t year, int32_t month, int32_t day) {
  constexpr std::array<int32_t, 12> kDaysInMonth{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1) return false;
  const int32_t length =
      kDaysInMonth[static_cast<std::size_t>(month - 1)] + (month == 2 && IsLeapYear(year) ? 1 : 0);
  return day <= length;
}

void ComposeDate(TextView date, AdifDate& out) {
  const int32_t day = ReadPiece(Piece(date, 8, 2));
  const int32_t month = ReadPiece(Piece(date, 5, 2));
  const int32_t year = ReadPiece(Piece(date, 0, 4));
  if (!IsGregorianDay(year, month, day)) throw ValueError(u"Invalid argument to date encode");
  WriteDigits(out.data(), static_cast<std::uint32_t>(year), 4);
  WriteDigits(out.data() + 4, static_cast<std::uint32_t>(month), 2);
  WriteDigits(out.data() + 6, static_cast<std::uint32_t>(day), 2);
}

// "YYYY-MM-DD", the form WSJT-X writes, with any separators below 'A': it holds no month
// name, and its pieces are plain digits that the steps would write back as they are.
bool CopyPlainDate(TextView date, AdifDate& out) {
  if (date.size() != 10 || date[4] >= u'A' || date[7] >= u'A') return false;
  constexpr std::array<std::size_t, 8> kDigits{0, 1, 2, 3, 5, 6, 8, 9};
  for (std::size_t i = 0; i < kDigits.size(); ++i) {
    out[i] = date[kDigits[i]];
    if (!IsAsciiDigit(out[i])) return false;
  }
  const auto number = [&out](std::size_t first, std::size_t count) {
    int32_t value = 0;
    for (std::size_t i = first; i < first + count; ++i) value = value * 10 + (out[i] - u'0');
    return value;
  };
  if (!IsGregorianDay(number(0, 4), number(4, 2), number(6, 2))) {
    throw ValueError(u"Invalid argument to date encode");
  }
  return true;
}

}  // namespace

void DateToAdif(TextView date, AdifDate& out) {
  if (CopyPlainDate(date, out)) return;
  if (!MayHoldMonthName(date)) return ComposeDate(date, out);
  Text replaced(date);
  ReplaceMonthNames(replaced);
  ComposeDate(replaced, out);
}

}  // namespace tavrin
