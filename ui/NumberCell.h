#pragma once

#include "text/Text.h"

namespace tavrin::ui {

// Whether the grid shows a cell text as a number, right-aligned: an optional sign, then digits
// with at most one "." or "," among or before them, and nothing else. "14.074", "-15" and "5"
// are numbers; "2026-12-15", "12:00:00", "1e5" and " 5" are not.
bool IsNumberCell(TextView text);

}  // namespace tavrin::ui
