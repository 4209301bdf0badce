#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tavrin {

// All text in Tavrin is UTF-16; lengths and positions count code units.
using Text = std::u16string;
using TextView = std::u16string_view;

// The UTF-8 byte-order mark, which begins a UTF-8 log that says what it is and every UTF-8
// file the program writes.
inline constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

// Appends the UTF-8 `bytes` to `out`. Ill-formed sequences become U+FFFD, or, when `strict`,
// make it return false with `out` holding what came before them. Indices are size_t so that
// texts beyond 2 GiB convert too.
bool AppendUtf8(std::string_view bytes, bool strict, Text& out);

// Writes the UTF-8 `bytes` to `target`, which has room for a unit a byte, and returns the units
// written; ill-formed sequences become U+FFFD. For texts built of many pieces, without a
// string's growing for each.
std::size_t WriteUtf8(std::string_view bytes, char16_t* target);

// Widens the ASCII bytes at the start of `bytes` to units at `target`, sixteen at a time while
// sixteen more are left, and returns how many it widened; the caller's loop takes the rest.
std::size_t WidenAscii(std::string_view bytes, char16_t* target);

// Converts well-formed or ill-formed UTF-8 to UTF-16; ill-formed sequences become U+FFFD.
Text Utf8ToUtf16(std::string_view utf8);

// Converts UTF-16 to UTF-8; an unpaired surrogate becomes "?", as in every file the program
// writes (see EncodeUtf8).
std::string Utf16ToUtf8(TextView text);

namespace text_detail {
char16_t LongUnitsUnion(TextView text);
}  // namespace text_detail

// The union of the bits of every unit of `text`: at or above a power of two, such as 0x80,
// where any unit is, so that one look tells that a text is ASCII. Found without a branch for
// each unit; a short text, as most values are, here.
inline char16_t UnitsUnion(TextView text) {
  if (text.size() >= 16) return text_detail::LongUnitsUnion(text);
  char16_t all = 0;
  for (const char16_t unit : text) all |= unit;
  return all;
}

// A text made of ASCII characters only, as the program's fixed strings are.
Text Ascii(std::string_view ascii);

// Writes the ASCII bytes `ascii` to `target` as code units.
inline void CopyAscii(std::string_view ascii, char16_t* target) {
  for (const char byte : ascii) *target++ = static_cast<unsigned char>(byte);
}

}  // namespace tavrin
