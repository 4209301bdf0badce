#include "read/LogLineSplitter.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <bit>

#include "read/LogLayout.h"
#include "text/CodeUnit.h"
#include "text/Simd.h"

namespace tavrin {
namespace {

bool IsBlank(char16_t unit) { return unit >= 0x0001 && unit <= 0x0020; }

// Code units below U+0300 are never non-spacing marks, which spares ICU the common case.
bool IsNonSpacingMark(char16_t unit) {
  return unit >= 0x0300 && u_charType(unit) == U_NON_SPACING_MARK;
}

// The union of the bits of the units looked at, eight at a time where the processor allows.
class UnitsSeen {
 public:
  void Add(char16_t unit) { one_by_one_ |= unit; }
#if TAVRIN_SSE2
  void Add(__m128i units) { wide_ = _mm_or_si128(wide_, units); }
#endif

  char16_t Union() const {
#if TAVRIN_SSE2
    return one_by_one_ | UnionOfLanes(wide_);
#else
    return one_by_one_;
#endif
  }

 private:
  char16_t one_by_one_ = 0;
#if TAVRIN_SSE2
  __m128i wide_ = _mm_setzero_si128();
#endif
};

// Moves past the blank or comma at `pos`, a low surrogate right after it, and the
// non-spacing marks after those.
std::size_t PassOver(TextView line, std::size_t pos, UnitsSeen& seen) {
  seen.Add(line[pos++]);
  if (pos < line.size() && IsTrailSurrogate(line[pos])) seen.Add(line[pos++]);
  while (pos < line.size() && IsNonSpacingMark(line[pos])) seen.Add(line[pos++]);
  return pos;
}

std::size_t PassOverBlanks(TextView line, std::size_t pos, UnitsSeen& seen) {
  while (pos < line.size() && IsBlank(line[pos])) pos = PassOver(line, pos, seen);
  return pos;
}

// The position of the first comma from `pos` on, or the line's size; every unit before it is
// seen. Where the processor allows, eight units are compared at a time, and the units short of
// eight at the line's end within its last eight, so that no field is searched a unit at a time.
std::size_t FindComma(TextView line, std::size_t pos, UnitsSeen& seen) {
#if TAVRIN_SSE2
  if (line.size() >= 8) {
    const __m128i commas = _mm_set1_epi16(u',');
    const auto commas_at = [&](std::size_t at) {
      const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(line.data() + at));
      seen.Add(units);
      return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi16(units, commas)));
    };
    for (; line.size() - pos >= 8; pos += 8) {
      const unsigned found = commas_at(pos);
      if (found != 0) return pos + static_cast<std::size_t>(std::countr_zero(found)) / 2;
    }
    const std::size_t last = line.size() - 8;
    const unsigned found = commas_at(last) >> (2 * (pos - last));
    return found != 0 ? pos + static_cast<std::size_t>(std::countr_zero(found)) / 2 : line.size();
  }
#endif
  while (pos < line.size() && line[pos] != u',') seen.Add(line[pos++]);
  return pos;
}

// The field from `pos`, up to the comma after it or the line's end, where `pos` is left.
TextView Field(TextView line, std::size_t& pos, UnitsSeen& seen) {
  const std::size_t start = pos;
  pos = FindComma(line, start, seen);
  std::size_t end = pos;
  while (end > start && IsBlank(line[end - 1])) --end;
  return line.substr(start, end - start);
}

}  // namespace

LogLineSplitter::LogLineSplitter() { fields_.reserve(kSatelliteFields); }

const std::vector<TextView>& LogLineSplitter::Split(TextView line) {
  fields_.clear();
  UnitsSeen seen;
  std::size_t pos = PassOverBlanks(line, 0, seen);
  while (pos < line.size()) {
    fields_.push_back(Field(line, pos, seen));
    if (pos == line.size()) break;
    pos = PassOver(line, pos, seen);  // the comma
    if (pos == line.size()) {
      fields_.emplace_back();  // a comma that ends the line
      break;
    }
    pos = PassOverBlanks(line, pos, seen);
  }
  units_union_ = seen.Union();
  return fields_;
}

}  // namespace tavrin
