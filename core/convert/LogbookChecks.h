#pragma once

#include <vector>

#include "convert/LocaleSettings.h"
#include "read/QsoSource.h"
#include "text/CodePage.h"
#include "text/CodePageEncoder.h"
#include "text/Text.h"

namespace tavrin {

// A value that logbooks and confirmation services refuse, or may refuse, although its record
// is written as it is.
struct LogbookNote {
  int row;
  int line;   // the log line, 0 when unknown
  Text text;  // such as "frequency 'abc' is not a number; logbooks may refuse it"
};

// Looks at the values of QSOs that convert for what a logbook refuses: a call that is empty, a
// date before 1930 (the earliest ADIF allows), a QSO that ends before it starts, a frequency
// that is no number, and characters the output's code page cannot hold, which are written as
// "?".
class LogbookChecks {
 public:
  LogbookChecks(const LocaleSettings& locale, const CodePage& code_page);

  // Adds a note to `notes` for each such value of the QSO, in that order.
  void Check(const QsoCells& cells, int row, int line, std::vector<LogbookNote>& notes) const;

 private:
  Text UnheldNote(const QsoCells& cells) const;

  const LocaleSettings& locale_;
  CodePageEncoder encoder_;
  Text code_page_name_;
};

}  // namespace tavrin
