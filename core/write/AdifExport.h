#pragma once

#include <vector>

#include "Error.h"
#include "convert/LocaleSettings.h"
#include "convert/LogbookChecks.h"
#include "convert/QsoToAdif.h"
#include "read/QsoSource.h"
#include "text/CodePage.h"
#include "write/AdifWriter.h"
#include "write/ByteSink.h"
#include "write/RecordSieve.h"

namespace tavrin {

// Writes the ADIF file of the QSOs into `sink`, the n-th QSO being row n: QsoToAdif gives each
// QSO's fields and AdifWriter lays them out; the window and the converter both write through
// this. What fails is thrown in this order, whatever the order in which it was met:
//   - the Error of the source, which is read to its end also after a QSO has failed (a log
//     without a QSO line fails there);
//   - NothingToConvertError when no QSO holds text in DATE_ON to NAME;
//   - the ConversionError of the first QSO that fails, with its row and line;
//   - the Error of the sink.
// With `failures`, every QSO that fails goes there instead of being thrown, and the others
// are still written. The station's fields go on every record, each record in `layout`. With
// `notes`, the values of the QSOs that convert that a logbook may refuse go there
// (LogbookChecks). With `sieve`, only the QSOs it keeps are written, after what it writes first.
// Returns the number of QSOs.
int ExportAdif(QsoSource& qsos, const LocaleSettings& locale, const CodePage& code_page,
               ByteSink& sink, std::vector<ConversionError>* failures = nullptr,
               const StationFields& station = {}, RecordLayout layout = RecordLayout::kCompact,
               std::vector<LogbookNote>* notes = nullptr, RecordSieve* sieve = nullptr);

}  // namespace tavrin
