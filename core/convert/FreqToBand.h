#pragma once

#include "convert/LocaleSettings.h"
#include "text/Text.h"

namespace tavrin {

// The ADIF band ("20m", "70cm", ...) of a frequency in MHz, written with "." or the
// locale's decimal separator; the empty text when the text is no number or the frequency
// lies in no band. Never fails. The band's name is a constant of the program, so a large log
// copies none.
TextView FreqToBand(TextView frequency, const LocaleSettings& locale);

}  // namespace tavrin
