#pragma once

#include "text/Text.h"

namespace tavrin {

// The ADIF mode and submode of a log's mode; the submode is empty when there is none. Both are
// views of the log's mode or of the constant "MFSK", so a large log copies none.
struct AdifMode {
  TextView mode;
  TextView submode;

  bool operator==(const AdifMode&) const = default;
};

// A mode that ADIF lists as a submode of MFSK (FT4, Q65, JS8, ...) gives mode "MFSK" with
// itself as the submode, matched exactly and case-sensitively; any other text is the mode
// itself with no submode. Never fails.
AdifMode ModeToAdif(TextView mode);

}  // namespace tavrin
