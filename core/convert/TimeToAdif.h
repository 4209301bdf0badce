#pragma once

#include "convert/LocaleSettings.h"
#include "text/Text.h"

namespace tavrin {

// A log time as four digits (hhmm) when the input is exactly five code units long, else six
// (hhmmss), on the 24-hour clock. Hours, minutes and seconds are separated by ":" or the
// locale's time separator, seconds and milliseconds by "." or its decimal separator; an AM
// or PM designator (the locale's or the English one, case folded) may lead or trail.
// Throws ValueError when the text is no time.
Text TimeToAdif(TextView time, const LocaleSettings& locale);

}  // namespace tavrin
