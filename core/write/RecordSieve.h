#pragma once

#include <span>

#include "convert/QsoToAdif.h"
#include "write/AdifWriter.h"

namespace tavrin {

// Decides, as a conversion goes, which QSOs are written, and may write records of its own
// before the first of them: what merging with an ADIF file and leaving out what it holds need.
class RecordSieve {
 public:
  virtual ~RecordSieve() = default;

  // Runs once the header is written, before the first QSO is read. Throws Error.
  virtual void Start(AdifWriter& writer) = 0;

  // True when the QSO of these fields, from `line` of the log, is written.
  virtual bool Keep(std::span<const AdifField> fields, int line) = 0;
};

}  // namespace tavrin
