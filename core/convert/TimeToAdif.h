#pragma once

#include <cstddef>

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
  if (time.size() != 8 || !is_separator(time[2]) || !is_separator(time[5])) return false;
  for (const std::size_t pos : {0u, 1u, 3u, 4u, 6u, 7u}) {
    if (!IsAsciiDigit(time[pos])) return false;
  }
  return true;
}

}  // namespace tavrin
