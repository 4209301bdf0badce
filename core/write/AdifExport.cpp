#include "write/AdifExport.h"

#include <optional>

namespace tavrin {

int ExportAdif(QsoSource& qsos, const LocaleSettings& locale, const CodePage& code_page,
               ByteSink& sink, std::vector<ConversionError>* failures, const StationFields& station,
               RecordLayout layout, std::vector<LogbookNote>* notes) {
  AdifComposer composer(locale, code_page, sink, station, layout);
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
    // Once a QSO has failed, nothing more is written; the rest is only read.
    if (first_failure) continue;
    try {
      composer.Add(cells, row);
      if (checks) checks->Check(cells, row, line, *notes);
    } catch (const ConversionError& error) {
      ConversionError failure(error.message(), row, line);
      if (failures != nullptr) {
        failures->push_back(std::move(failure));
      } else {
        first_failure = std::move(failure);
      }
    }
  }
  if (!any_text) throw NothingToConvertError();
  if (first_failure) throw *first_failure;
  composer.Finish();
  return row;
}

}  // namespace tavrin
