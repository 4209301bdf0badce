#pragma once

#include <cstddef>
#include <string_view>
#include <type_traits>

#include "text/CodeUnit.h"
#include "text/Text.h"

namespace tavrin {

// The full Unicode case folding of a text (the default one, not the Turkic variant), which
// turns "Π.Μ." into "π.μ." and "SS" and "ß" alike into "ss".
Text FoldCase(TextView text);

// The folding of an ASCII code unit, its lower case for a letter: all that ADIF's
// enumerations need, without a call into ICU.
constexpr char16_t FoldAscii(char16_t unit) {
  return IsAsciiUpper(unit) ? static_cast<char16_t>(unit + 0x20) : unit;
}

// True when `text` and the ASCII text `ascii` are alike but for the case of their ASCII letters,
// as ADIF's tags and enumerations compare ("CALL" and "call", "sat" and "SAT"). `text` is
// bytes or UTF-16 code units.
template <class Unit>
constexpr bool EqualsIgnoringAsciiCase(std::basic_string_view<Unit> text, std::string_view ascii) {
  if (text.size() != ascii.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto unit = static_cast<char16_t>(static_cast<std::make_unsigned_t<Unit>>(text[i]));
    if (FoldAscii(unit) != FoldAscii(static_cast<unsigned char>(ascii[i]))) return false;
  }
  return true;
}

namespace case_fold_detail {
std::size_t MatchFoldedPrefixFully(TextView text, TextView folded);
}  // namespace case_fold_detail

// The number of code units at the start of `text` whose full case folding is exactly
// `folded`, or 0 when no prefix of `text` folds to it. `folded` is a FoldCase result; an
// empty `folded` never matches.
inline std::size_t MatchFoldedPrefix(TextView text, TextView folded) {
  if (folded.empty() || text.empty()) return 0;
  // The usual miss, a digit or a blank where a designator might start, costs no call.
  if (text[0] < 0x80 && FoldAscii(text[0]) != folded[0]) return 0;
  return case_fold_detail::MatchFoldedPrefixFully(text, folded);
}

}  // namespace tavrin
