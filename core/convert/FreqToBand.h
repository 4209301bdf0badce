#pragma once

#include "text/Text.h"

namespace tavrin {

// The ADIF band ("20m", "70cm", ...) of a frequency in MHz; the empty text when the text is no
// ADIF number (IsAdifNumber: "1e3" and "+14.074" are none) or the frequency lies in no band.
// Never fails. The band's name is a constant of the program, so a large log
// copies none.
TextView FreqToBand(TextView frequency);

}  // namespace tavrin
