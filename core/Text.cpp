#include "Text.h"

#include <unicode/utf16.h>
#include <unicode/utf8.h>

namespace tavrin {

// Indices are size_t so that texts beyond 2 GiB convert too; the ICU macros take any
// integer type.
Text Utf8ToUtf16(std::string_view utf8) {
  Text out;
  out.reserve(utf8.size());
  const auto* bytes = reinterpret_cast<const uint8_t*>(utf8.data());
  const std::size_t length = utf8.size();
  std::size_t i = 0;
  while (i < length) {
    UChar32 c = 0;
    U8_NEXT_OR_FFFD(bytes, i, length, c);
    if (U_IS_BMP(c)) {
      out.push_back(static_cast<char16_t>(c));
    } else {
      out.push_back(U16_LEAD(c));
      out.push_back(U16_TRAIL(c));
    }
  }
  return out;
}

std::string Utf16ToUtf8(TextView text) {
  std::string out;
  out.reserve(text.size());
  const char16_t* units = text.data();
  const std::size_t length = text.size();
  std::size_t i = 0;
  while (i < length) {
    UChar32 c = 0;
    U16_NEXT_OR_FFFD(units, i, length, c);
    char buffer[4];
    int32_t used = 0;
    U8_APPEND_UNSAFE(buffer, used, c);
    out.append(buffer, static_cast<size_t>(used));
  }
  return out;
}

Text Ascii(std::string_view ascii) { return Text(ascii.begin(), ascii.end()); }

}  // namespace tavrin
