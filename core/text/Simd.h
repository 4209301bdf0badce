#pragma once

// The SSE2 paths of the core; a build without them (TAVRIN_NO_SIMD) runs the plain loops that
// every path keeps for the bytes the wide steps leave over.
#if defined(__SSE2__) && !defined(TAVRIN_NO_SIMD)
#define TAVRIN_SSE2 1
#include <emmintrin.h>

namespace tavrin {

// The union of the bits of the eight units of `units`.
inline char16_t UnionOfLanes(__m128i units) {
  units = _mm_or_si128(units, _mm_srli_si128(units, 8));
  units = _mm_or_si128(units, _mm_srli_si128(units, 4));
  units = _mm_or_si128(units, _mm_srli_si128(units, 2));
  return static_cast<char16_t>(_mm_cvtsi128_si32(units) & 0xFFFF);
}

}  // namespace tavrin
#else
#define TAVRIN_SSE2 0
#endif
