#include "text/Text.h"

#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <cstdint>

#include "text/Simd.h"

namespace tavrin {
namespace {

// Decodes UTF-8 into `target`, which has room for a unit a byte; returns the units written.
// Ill-formed sequences become U+FFFD or, when `strict`, stop it with `well_formed` false.
std::size_t DecodeUtf8(std::string_view bytes, bool strict, char16_t* target, bool& well_formed) {
  char16_t* const begin = target;
  const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
  const std::size_t length = bytes.size();
  std::size_t i = 0;
  well_formed = true;
  while (i < length) {
    const std::size_t ascii = WidenAscii(bytes.substr(i), target);
    i += ascii;
    target += ascii;
    // The ASCII bytes short of sixteen, or before the next character of more bytes.
    while (i < length && data[i] < 0x80) *target++ = data[i++];
    if (i == length) break;
    UChar32 c = 0;
    U8_NEXT(data, i, length, c);
    if (c < 0) {
      if (strict) {
        well_formed = false;
        break;
      }
      c = 0xFFFD;
    }
    if (U_IS_BMP(c)) {
      *target++ = static_cast<char16_t>(c);
    } else {
      *target++ = U16_LEAD(c);
      *target++ = U16_TRAIL(c);
    }
  }
  return static_cast<std::size_t>(target - begin);
}

}  // namespace

std::size_t WidenAscii(std::string_view bytes, char16_t* target) {
  std::size_t i = 0;
#if TAVRIN_SSE2
  const __m128i zero = _mm_setzero_si128();
  for (; bytes.size() - i >= 16; i += 16) {
    const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes.data() + i));
    if (_mm_movemask_epi8(chunk) != 0) break;  // a byte from 0x80 up
    _mm_storeu_si128(reinterpret_cast<__m128i*>(target + i), _mm_unpacklo_epi8(chunk, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(target + i + 8), _mm_unpackhi_epi8(chunk, zero));
  }
#else
  (void)bytes;
  (void)target;
#endif
  return i;
}

bool AppendUtf8(std::string_view bytes, bool strict, Text& out) {
  const std::size_t start = out.size();
  out.resize(start + bytes.size());  // never more units than bytes
  bool well_formed = true;
  out.resize(start + DecodeUtf8(bytes, strict, out.data() + start, well_formed));
  return well_formed;
}

std::size_t WriteUtf8(std::string_view bytes, char16_t* target) {
  bool well_formed = true;
  return DecodeUtf8(bytes, false, target, well_formed);
}

Text Utf8ToUtf16(std::string_view utf8) {
  Text out;
  AppendUtf8(utf8, false, out);
  return out;
}

std::string Utf16ToUtf8(TextView text) {
  std::string out(3 * text.size(), '\0');  // no unit takes more than three bytes
  std::size_t written = 0;
  for (std::size_t i = 0; i < text.size();) {
    UChar32 c = 0;
    U16_NEXT(text.data(), i, text.size(), c);
    if (U_IS_SURROGATE(c)) c = u'?';
    U8_APPEND_UNSAFE(out.data(), written, c);
  }
  out.resize(written);
  return out;
}

namespace text_detail {

char16_t LongUnitsUnion(TextView text) {
  std::size_t i = 0;
  char16_t all = 0;
#if TAVRIN_SSE2
  // Sixteen units at a time, and the last eight over again.
  const auto load = [&](std::size_t at) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + at));
  };
  __m128i units = load(text.size() - 8);
  for (; text.size() - i >= 16; i += 16) {
    units = _mm_or_si128(units, _mm_or_si128(load(i), load(i + 8)));
  }
  if (text.size() - i >= 8) units = _mm_or_si128(units, load(i));
  i = text.size();
  all = UnionOfLanes(units);
#endif
  for (; i < text.size(); ++i) all |= text[i];
  return all;
}

}  // namespace text_detail

Text Ascii(std::string_view ascii) {
  Text text(ascii.size(), u'\0');
  CopyAscii(ascii, text.data());
  return text;
}

}  // namespace tavrin
