#pragma once

#include <array>

#include "text/Text.h"

namespace tavrin {

// The cells of one QSO that make its record: columns 0 to 16 (DATE_ON to NAME, then
// PROP_MODE, SAT_NAME, SAT_MODE and FREQ_RX of the newer WSJT-X versions).
using QsoCells = std::array<TextView, 17>;

// Hands out QSOs one after another: the rows of a table, or the lines of a log as they are
// read.
class QsoSource {
 public:
  virtual ~QsoSource() = default;

  // Sets `cells` to the next QSO's cells and `line` to the log line it came from (0 when
  // unknown) and returns true, or returns false after the last. The cells stay valid until
  // the next call. Throws Error.
  virtual bool Next(QsoCells& cells, int& line) = 0;
};

}  // namespace tavrin
