#include "write/AdifExport.h"

#include <optional>
#include <utility>
#include <vector>

#include "convert/LogbookChecks.h"
#include "convert/QsoToAdif.h"
#include "read/LogLayout.h"
#include "write/AdifWriter.h"

namespace tavrin {
namespace {

// Converts and writes the QSOs; throws what stops the conversion.
void Export(QsoSource& qsos, ByteSink& sink, const ExportOptions& options, Findings& found) {
  QsoToAdif convert(options.locale, options.station);
  AdifWriter writer(options.code_page, sink, options.layout);
  if (options.sieve != nullptr) options.sieve->Start(writer);
  std::optional<LogbookChecks> checks;
  if (options.logbook_checks) checks.emplace(options.code_page);
  std::optional<ConversionError> first_failure;
  bool any_text = false;
  // A QSO without text fails, but a source of nothing else fails as "Nothing to convert": its
  // failures are told once a QSO with text shows that there is something to convert.
  std::vector<std::pair<int, int>> textless;  // row and line
  Text textless_message;
  const auto tell_failure = [&](const ConversionError& failure) {
    found.Add({.kind = FindingKind::kFailed,
               .line = failure.line(),
               .row = failure.row(),
               .failure = &failure});
  };
  QsoCells cells;
  int line = 0;
  while (qsos.Next(cells, line)) {
    const int row = ++found.qsos;
    const bool has_text = HasTextToConvert(cells);
    if (has_text && !any_text && options.every_failure) {
      for (const auto& [textless_row, textless_line] : textless) {
        tell_failure(ConversionError(textless_message, textless_row, textless_line));
      }
      textless = {};
    }
    any_text = any_text || has_text;
    // Once a QSO has failed, nothing more is written, but the source is still read to its end:
    // its own errors, and a log with nothing to convert, rank above the QSO's.
    if (first_failure) continue;
    const std::vector<AdifField>* fields = nullptr;
    try {
      fields = &convert.Fields(cells);
    } catch (const ValueError& error) {
      // The conversions know the value alone; only this loop knows the QSO's row and line.
      ConversionError failure(error.message(), row, line);
      if (!options.every_failure) {
        first_failure = std::move(failure);
      } else if (!any_text) {
        textless.emplace_back(row, line);
        textless_message = error.message();
      } else {
        tell_failure(failure);
      }
      continue;
    }
    if (options.sieve != nullptr && !options.sieve->Keep(*fields, line)) continue;
    writer.Record(*fields);
    if (const Finding* more = qsos.MoreFields()) found.Add(*more);
    if (convert.power_had_unit()) {
      found.Add({.kind = FindingKind::kPowerInWatts,
                 .line = line,
                 .row = row,
                 .value = cells[kTxPwr],
                 .written = convert.power()});
    }
    if (checks) checks->Check(cells, convert, qsos.UnitsUnion(), row, line, found);
  }
  if (!any_text) throw NothingToConvertError();
  if (first_failure) throw *first_failure;
  writer.Finish();
}

}  // namespace

Findings ExportAdif(QsoSource& qsos, ByteSink& sink, const ExportOptions& options) {
  Findings found(options.listener);
  qsos.ReportTo(&found);
  try {
    Export(qsos, sink, options, found);
  } catch (const Error&) {
    found.failure = std::current_exception();
  }
  qsos.ReportTo(nullptr);
  return found;
}

}  // namespace tavrin
