#pragma once

#include <vector>

#include "convert/QsoToAdif.h"
#include "read/Findings.h"
#include "read/QsoSource.h"
#include "text/CodePage.h"
#include "text/CodePageEncoder.h"
#include "text/Text.h"

namespace tavrin {

// Looks at the values of QSOs that convert for what a logbook refuses, although the record is
// written as it is: a call that is empty, a date before 1930 (the earliest ADIF allows), a QSO
// that ends before it starts, a frequency, receive frequency or power that is no ADIF number
// (IsAdifNumber), a frequency not above zero, and characters the output's code page cannot
// hold, which are written as "?"; and at the characters written as their nearest letters.
class LogbookChecks {
 public:
  explicit LogbookChecks(const CodePage& code_page);

  // Adds a finding to `found` for each such value of the QSO, in that order, the QSO's cells
  // having just made `record`'s fields; `units_union`: the union of the bits of every unit of
  // its text (UnitsUnion), or more.
  void Check(const QsoCells& cells, const QsoToAdif& record, char16_t units_union, int row,
             int line, Findings& found) const;

 private:
  void CheckCharacters(const QsoCells& cells, int row, int line, Findings& found) const;

  CodePageEncoder encoder_;
  Text code_page_name_;
};

}  // namespace tavrin
