#pragma once

#include <cstddef>
#include <cstring>
#include <memory>
#include <string>

#include "text/CodePage.h"
#include "text/Simd.h"
#include "text/Text.h"

namespace tavrin {

#if TAVRIN_SSE2
namespace encoder_detail {

inline __m128i LoadUnits(TextView text, std::size_t at) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + at));
}

// The units of `units` that are ASCII, a bit for each byte.
inline unsigned AsciiMask(__m128i units) {
  const __m128i high = _mm_and_si128(units, _mm_set1_epi16(static_cast<short>(0xFF80)));
  return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi16(high, _mm_setzero_si128())));
}

// Four units, from `at` on, as their bytes at `p`, when they are ASCII.
inline bool CopyFourAscii(TextView text, std::size_t at, char* p) {
  const __m128i units = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(text.data() + at));
  if ((AsciiMask(units) & 0xFF) != 0xFF) return false;
  const int bytes = _mm_cvtsi128_si32(_mm_packus_epi16(units, units));
  std::memcpy(p, &bytes, 4);
  return true;
}

}  // namespace encoder_detail
#endif

// Copies the ASCII units of `text` from `i` up to `end` at `p` as their bytes, which they are
// in UTF-8 and in every code page that is encoded by table; stops at the first other unit.
// Returns the end of what it wrote. Where the processor allows, eight units at a time, and the
// units short of eight by a last step that overlaps what is written (or, in a text of four to
// seven units, two steps of four), since nearly every value is short and of varying length.
inline char* CopyAscii(TextView text, std::size_t& i, std::size_t end, char* p) {
#if TAVRIN_SSE2
  using namespace encoder_detail;
  const std::size_t first = i;
  bool ascii = true;
  while (ascii && end - i >= 8) {
    const __m128i units = LoadUnits(text, i);
    ascii = AsciiMask(units) == 0xFFFF;
    if (ascii) {
      _mm_storel_epi64(reinterpret_cast<__m128i*>(p), _mm_packus_epi16(units, units));
      p += 8;
      i += 8;
    }
  }
  const std::size_t left = end - i;
  if (ascii && left > 0) {
    if (i - first >= 8) {
      const __m128i units = LoadUnits(text, end - 8);
      if (AsciiMask(units) == 0xFFFF) {
        _mm_storel_epi64(reinterpret_cast<__m128i*>(p + left - 8), _mm_packus_epi16(units, units));
        i = end;
        return p + left;
      }
    } else if (left >= 4 && CopyFourAscii(text, i, p) &&
               CopyFourAscii(text, end - 4, p + left - 4)) {
      i = end;
      return p + left;
    }
  }
#endif
  while (i < end && text[i] < 0x80) *p++ = static_cast<char>(text[i++]);
  return p;
}

// Writes `text` as UTF-8 at `out`, each unpaired surrogate as "?", and returns the end of
// what it wrote: the bytes CodePageEncoder writes for UTF-8.
char* EncodeUtf8(TextView text, char* out);

// Encodes text in a code page a piece at a time, keeping the converter and the code page's
// character set for the whole run, so that a large text costs one set-up.
//
// Characters the code page has are written as they are. A character it lacks becomes its
// canonical decomposition without combining marks when the code page has all of that
// (ő -> o, ā -> a), otherwise "?". A character beyond the Basic Multilingual Plane that the
// code page lacks, and an unpaired surrogate, become one "?". Encoding never fails.
class CodePageEncoder {
 public:
  explicit CodePageEncoder(const CodePage& code_page);
  ~CodePageEncoder();
  CodePageEncoder(CodePageEncoder&&) noexcept;
  CodePageEncoder& operator=(CodePageEncoder&&) noexcept;

  // The most bytes that EncodeInto writes for one code unit; 0 where the code page is encoded
  // only through Append: multi-byte code pages other than UTF-8, and code pages whose ASCII
  // is not ASCII's bytes. UTF-8 and the single-byte code pages are encoded by table.
  std::size_t DirectBytesPerUnit() const noexcept;

  // Writes the bytes of `text` at `out` and returns their end; only where
  // DirectBytesPerUnit() is not 0, with room for that many bytes a unit.
  char* EncodeInto(TextView text, char* out) const;

  // Appends the bytes of `text` to `out`; writes no byte-order mark.
  void Append(TextView text, std::string& out);

  // The code units that `text` has as written, read back: fewer where a character beyond the
  // Basic Multilingual Plane becomes one "?", more where a character becomes several. In
  // UTF-8, where only an unpaired surrogate changes and becomes one "?", its own size.
  std::size_t WrittenUnits(TextView text) const {
    return HoldsAsIs(UnitsUnion(text)) ? text.size() : WrittenUnitsOfAny(text);
  }

  // The characters of `text` the code page cannot hold: those written as "?" (a "?" of the
  // text itself is not counted) and those written as their nearest letters (ő as o). Nearly
  // every value is plain (ASCII, or in UTF-8 free of surrogates), which is looked at here.
  struct Changes {
    std::size_t unheld = 0;
    std::size_t nearest = 0;
    bool operator==(const Changes&) const = default;
  };
  Changes Changed(TextView text) const {
    return HoldsAsIs(UnitsUnion(text)) ? Changes{} : ChangedOfAny(text);
  }

  // True when every character of a text whose units have the union `units_union` (UnitsUnion)
  // is held as it is; false also where only a closer look can tell.
  bool HoldsAsIs(char16_t units_union) const { return units_union < plain_below_; }

  // The characters of `text` that are written as "?".
  std::size_t Unheld(TextView text) const { return Changed(text).unheld; }

 private:
  std::size_t WrittenUnitsOfAny(TextView text) const;
  Changes ChangedOfAny(TextView text) const;

  struct Impl;
  std::unique_ptr<Impl> impl_;
  char16_t plain_below_ = 0;  // units below this are held as they are
};

}  // namespace tavrin
