#pragma once

// The SSE2 paths of the core; a build without them (TAVRIN_NO_SIMD) runs the plain loops that
// every path keeps for the bytes the wide steps leave over.
#if defined(__SSE2__) && !defined(TAVRIN_NO_SIMD)
#define TAVRIN_SSE2 1
#include <emmintrin.h>
#else
#define TAVRIN_SSE2 0
#endif
