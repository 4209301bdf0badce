#pragma once

#include <array>

#include "text/Text.h"

namespace tavrin {

// An ADIF date, YYYYMMDD, in a fixed array rather than a text: a large log converts two dates
// a QSO, and none of them then costs a heap block.
using AdifDate = std::array<char16_t, 8>;

// A log date as eight digits, year, month and day, into `out`. Month names (English "Aug",
// Russian "авг") become their numbers first; the year, month and day are then cut from
// positions 1-4, 6-7 and 9-10, so any separators and anything after position 10 are accepted.
// Throws ValueError when a piece is no integer or the three name no Gregorian day.
void DateToAdif(TextView date, AdifDate& out);

}  // namespace tavrin
