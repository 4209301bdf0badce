#include "write/AdifExport.h"

#include <optional>

#include "convert/QsoToAdif.h"
#include "write/AdifWriter.h"

namespace tavrin {

int ExportAdif(QsoSource& qsos, const LocaleSettings& locale, const CodePage& code_page,
               ByteSink& sink, std::vector<ConversionError>* failures, const StationFields& station,
               RecordLayout layout, std::vector<LogbookNote>* notes, RecordSieve* sieve) {
  QsoToAdif convert(locale, station);
  AdifWriter writer(code_page, sink, layout);
  if (sieve != nullptr) sieve->Start(writer);
  std::optional<LogbookChecks> checks;
  if (notes != nullptr) checks.emplace(locale, code_page);
  std::optional<ConversionError> first_failure;
  bool any_text = false;
  int row = 0;
  QsoCells cells;
  int line = 0;
  while (qsos.Next(cells, line)) {
    ++row;
    any_text = any_text || HasTextToConvert(cells);
    // Once a QSO has failed, nothing more is written, but the source is still read to its end:
    // its own errors, and a log with nothing to convert, rank above the QSO's.
    if (first_failure) continue;
    const std::vector<AdifField>* fields = nullptr;
    try {
      fields = &convert.Fields(cells);
    } catch (const ValueError& error) {
      // The conversions know the value alone; only this loop knows the QSO's row and line.
      ConversionError failure(error.message(), row, line);
      if (failures == nullptr) {
        first_failure = std::move(failure);
      } else {
        failures->push_back(std::move(failure));
      }
      continue;
    }
    if (sieve != nullptr && !sieve->Keep(*fields, line)) continue;
    writer.Record(*fields);
    if (checks) checks->Check(cells, row, line, *notes);
  }
  if (!any_text) throw NothingToConvertError();
  if (first_failure) throw *first_failure;
  writer.Finish();
  return row;
}

}  // namespace tavrin
