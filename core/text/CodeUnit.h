#pragma once

#include <cstdint>

namespace tavrin {

// Tests of single code units and characters, shared by every step that looks at text one unit
// at a time. They take any character type: UTF-16 units, bytes and code points alike.

template <typename Char>
constexpr bool IsLeadSurrogate(Char unit) {
  return unit >= 0xD800 && unit <= 0xDBFF;
}

template <typename Char>
constexpr bool IsTrailSurrogate(Char unit) {
  return unit >= 0xDC00 && unit <= 0xDFFF;
}

template <typename Char>
constexpr bool IsSurrogate(Char unit) {
  return unit >= 0xD800 && unit <= 0xDFFF;
}

template <typename Char>
constexpr bool IsAsciiDigit(Char unit) {
  return unit >= '0' && unit <= '9';
}

template <typename Char>
constexpr bool IsAsciiUpper(Char unit) {
  return unit >= 'A' && unit <= 'Z';
}

template <typename Char>
constexpr bool IsAsciiLetter(Char unit) {
  return IsAsciiUpper(unit) || (unit >= 'a' && unit <= 'z');
}

// CR, LF or NUL: the units at which the log reader stops to look at a line.
template <typename Char>
constexpr bool IsLineEnd(Char unit) {
  return unit == '\r' || unit == '\n' || unit == '\0';
}

// Writes `value` as exactly `count` decimal digits at `out`, with zeros in front; the digits
// beyond `count` are dropped.
template <typename Char>
constexpr void WriteDigits(Char* out, std::uint64_t value, int count) {
  for (int i = count - 1; i >= 0; --i) {
    out[i] = static_cast<Char>('0' + value % 10);
    value /= 10;
  }
}

// Writes the decimal digits of `value` so that they end just before `end`, and returns where
// they start.
template <typename Char>
constexpr Char* WriteDigitsBefore(Char* end, std::uint64_t value) {
  do {
    *--end = static_cast<Char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  return end;
}

}  // namespace tavrin
