#pragma once

#include <cstddef>

#include "Text.h"

namespace tavrin {

// The full Unicode case folding of a text (the default one, not the Turkic variant), which
// turns "Π.Μ." into "π.μ." and "SS" and "ß" alike into "ss".
Text FoldCase(TextView text);

// The number of code units at the start of `text` whose full case folding is exactly
// `folded`, or 0 when no prefix of `text` folds to it. `folded` is a FoldCase result; an
// empty `folded` never matches.
std::size_t MatchFoldedPrefix(TextView text, TextView folded);

}  // namespace tavrin
