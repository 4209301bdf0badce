#include "Text.h"

#include <unicode/utf16.h>
#include <unicode/utf8.h>

namespace tavrin {

namespace {

// Decodes into a buffer sized for the worst case (one unit a byte) and cuts it to size, with
// runs of ASCII copied directly: logs are mostly ASCII and large. Indices are size_t so that
// texts beyond 2 GiB convert too; the ICU macros take any integer type. Returns false at the
// first ill-formed sequence when `strict`, else writes U+FFFD for it.
bool DecodeUtf8(std::string_view utf8, bool strict, Text& out) {
  out.resize(utf8.size());
  const auto* bytes = reinterpret_cast<const uint8_t*>(utf8.data());
  const std::size_t length = utf8.size();
  char16_t* target = out.data();
  std::size_t i = 0;
  while (i < length) {
    if (bytes[i] < 0x80) {
      *target++ = bytes[i++];
      continue;
    }
    UChar32 c = 0;
    U8_NEXT(bytes, i, length, c);
    if (c < 0) {
      if (strict) return false;
      c = 0xFFFD;
    }
    if (U_IS_BMP(c)) {
      *target++ = static_cast<char16_t>(c);
    } else {
      *target++ = U16_LEAD(c);
      *target++ = U16_TRAIL(c);
    }
  }
  out.resize(static_cast<std::size_t>(target - out.data()));
  return true;
}

}  // namespace

Text Utf8ToUtf16(std::string_view utf8) {
  Text out;
  DecodeUtf8(utf8, false, out);
  return out;
}

std::optional<Text> StrictUtf8ToUtf16(std::string_view utf8) {
  Text out;
  if (!DecodeUtf8(utf8, true, out)) return std::nullopt;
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
