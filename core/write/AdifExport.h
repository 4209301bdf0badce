#pragma once

#include "Error.h"
#include "convert/LocaleSettings.h"
#include "convert/QsoToAdif.h"
#include "read/Findings.h"
#include "read/QsoSource.h"
#include "text/CodePage.h"
#include "write/AdifWriter.h"
#include "write/ByteSink.h"
#include "write/RecordSieve.h"

namespace tavrin {

// How ExportAdif writes, and what it looks for.
struct ExportOptions {
  explicit ExportOptions(CodePage page) : code_page(std::move(page)) {}

  CodePage code_page;
  LocaleSettings locale;
  StationFields station;  // goes on every record
  RecordLayout layout = RecordLayout::kCompact;
  // A QSO that fails is a finding, and the others are still written, instead of the failure
  // that stops the conversion.
  bool every_failure = false;
  // Looks at the values of the QSOs that convert for what logbooks refuse (LogbookChecks).
  bool logbook_checks = true;
  // Hears of each finding as it is found.
  Findings::Listener listener;
  // Where set, only the QSOs it keeps are written, after the records it writes first.
  RecordSieve* sieve = nullptr;
};

// Writes the ADIF file of the QSOs into `sink`, the n-th QSO being row n: QsoToAdif gives each
// QSO's fields and AdifWriter lays them out; the window and the converter both write through
// this. Returns what it found: what the source reports of its lines as it reads them, the
// fields of lines with more fields than their layout, powers read in watts, values logbooks
// refuse, and the failure that stopped it, the first in this order, whatever the order in
// which it was met:
//   - the Error of the source, which is read to its end also after a QSO has failed (a log
//     without a QSO line fails there);
//   - NothingToConvertError when no QSO holds text in DATE_ON to NAME;
//   - the ConversionError of the first QSO that fails, with its row and line;
//   - the Error of the sink.
// Nothing but the bytes the sink took is written where it failed.
Findings ExportAdif(QsoSource& qsos, ByteSink& sink, const ExportOptions& options);

}  // namespace tavrin
