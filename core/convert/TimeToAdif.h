#pragma once

#include "convert/LocaleSettings.h"
#include "text/CodeUnit.h"
#include "text/Text.h"

namespace tavrin {

// A log time as four digits (hhmm) when the input is exactly five code units long, else six
// (hhmmss), on the 24-hour clock. Hours, minutes and seconds are separated by ":" or the
// locale's time separator, seconds and milliseconds by "." or its decimal separator; an AM
// or PM designator (the locale's or the English one, case folded) may lead or trail.
// Throws ValueError when the text is no time.
Text TimeToAdif(TextView time, const LocaleSettings& locale);

// "hh:mm:ss", the form WSJT-X writes: two digits each, separated by ":" or by `separator`. Such
// times of one day compare as texts, and convert without the general steps.
inline bool IsPlainTime(TextView time, char16_t separator = u':') {
  const auto is_separator = [separator](char16_t unit) {
    return unit == u':' || unit == separator;
  };
  // Written out rather than looped: it runs for every time of every QSO, twice in the checks.
  return time.size() == 8 && IsAsciiDigit(time[0]) && IsAsciiDigit(time[1]) &&
         is_separator(time[2]) && IsAsciiDigit(time[3]) && IsAsciiDigit(time[4]) &&
         is_separator(time[5]) && IsAsciiDigit(time[6]) && IsAsciiDigit(time[7]);
}

}  // namespace tavrin
