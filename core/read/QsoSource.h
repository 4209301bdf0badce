#pragma once

#include <array>

#include "read/Findings.h"
#include "read/LogLayout.h"
#include "text/Text.h"

namespace tavrin {

// The cells of one QSO that make its record: every column of WSJT-X's longest layout, empty
// where the QSO has no such field.
using QsoCells = std::array<TextView, kSatelliteFields>;

// Hands out QSOs one after another: the rows of a table, or the lines of a log as they are
// read.
class QsoSource {
 public:
  virtual ~QsoSource() = default;

  // Sets `cells` to the next QSO's cells and `line` to the log line it came from (0 when
  // unknown) and returns true, or returns false after the last. The cells stay valid until
  // the next call. Throws Error.
  virtual bool Next(QsoCells& cells, int& line) = 0;

  // Where a source that reads a log reports what its lines show as it reads them; nullptr:
  // nowhere.
  virtual void ReportTo(Findings* /*found*/) {}

  // The finding of the QSO handed out last where its line had more fields than its layout,
  // else nullptr.
  virtual const Finding* MoreFields() const { return nullptr; }

  // The union of the bits of every unit of the QSO handed out last (UnitsUnion), which spares
  // most QSOs a look at each of their cells for characters a code page lacks; every bit where
  // unknown.
  virtual char16_t UnitsUnion() const { return 0xFFFF; }
};

}  // namespace tavrin
