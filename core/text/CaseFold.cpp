#include "text/CaseFold.h"

#include <unicode/uchar.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>

namespace tavrin {
namespace {

// Room for the longest full folding of one code point (three code points, all in the BMP).
constexpr int32_t kFoldCapacity = 8;

// Folds the code point that starts at `text[*pos]`, advancing `*pos` past it. Returns the
// number of code units written to `out`.
int32_t FoldNextCodePoint(TextView text, std::size_t* pos, char16_t* out) {
  const char16_t unit = text[*pos];
  if (unit < 0x80) {  // ASCII folds to ASCII; only A-Z change.
    out[0] = FoldAscii(unit);
    ++*pos;
    return 1;
  }
  const auto length = static_cast<int32_t>(text.size());
  auto index = static_cast<int32_t>(*pos);
  const int32_t start = index;
  UChar32 code_point = 0;
  U16_NEXT(text.data(), index, length, code_point);
  *pos = static_cast<std::size_t>(index);
  UErrorCode status = U_ZERO_ERROR;
  const int32_t folded = u_strFoldCase(out, kFoldCapacity, text.data() + start, index - start,
                                       U_FOLD_CASE_DEFAULT, &status);
  if (U_FAILURE(status)) {  // Cannot happen for one code point; keep it unfolded.
    for (int32_t i = start; i < index; ++i) out[i - start] = text[static_cast<std::size_t>(i)];
    return index - start;
  }
  return folded;
}

}  // namespace

Text FoldCase(TextView text) {
  Text folded;
  folded.reserve(text.size());
  char16_t buffer[kFoldCapacity];
  for (std::size_t pos = 0; pos < text.size();) {
    const int32_t length = FoldNextCodePoint(text, &pos, buffer);
    folded.append(buffer, static_cast<std::size_t>(length));
  }
  return folded;
}

namespace case_fold_detail {

std::size_t MatchFoldedPrefixFully(TextView text, TextView folded) {
  std::size_t matched = 0;  // Code units of `folded` matched so far.
  char16_t buffer[kFoldCapacity];
  for (std::size_t pos = 0; pos < text.size();) {
    const auto length = static_cast<std::size_t>(FoldNextCodePoint(text, &pos, buffer));
    if (folded.substr(matched, length) != TextView(buffer, length)) return 0;
    matched += length;
    if (matched == folded.size()) return pos;
  }
  return 0;
}

}  // namespace case_fold_detail
}  // namespace tavrin
