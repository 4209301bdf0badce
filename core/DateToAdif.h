#pragma once

#include "Text.h"

namespace tavrin {

// A log date as eight digits, year, month and day. Month names (English "Aug", Russian
// "авг") become their numbers first; the year, month and day are then cut from positions
// 1-4, 6-7 and 9-10, so any separators and anything after position 10 are accepted.
// Throws ConversionError when a piece is no integer or the three name no Gregorian day.
Text DateToAdif(TextView date);

}  // namespace tavrin
