#pragma once

#include "LocaleSettings.h"
#include "Text.h"

namespace tavrin {

// The ADIF mode and submode of a log's mode; the submode is empty when there is none.
struct AdifMode {
  Text mode;
  Text submode;

  bool operator==(const AdifMode&) const = default;
};

// A log date as eight digits, year, month and day. Throws ConversionError.
Text DateToAdif(TextView date);

// A log time as four (hhmm) or six (hhmmss) digits. Throws ConversionError.
Text TimeToAdif(TextView time, const LocaleSettings& locale);

// The ADIF band of a frequency in MHz, or the empty text. Never fails.
Text FreqToBand(TextView frequency, const LocaleSettings& locale);

// The ADIF mode and submode of a mode. Never fails.
AdifMode ModeToAdif(TextView mode);

}  // namespace tavrin
