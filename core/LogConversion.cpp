#include "LogConversion.h"

#include <optional>

#include "AdifWriter.h"
#include "Error.h"
#include "LogLineReader.h"
#include "LogLineSplitter.h"

namespace tavrin {
namespace {

AdifRecordCells CellsOf(const std::vector<TextView>& fields) {
  AdifRecordCells cells;
  for (std::size_t col = 0; col < cells.size() && col < fields.size(); ++col) {
    cells[col] = fields[col];
  }
  return cells;
}

}  // namespace

void ConvertLogFile(const std::filesystem::path& file, const CodePage& code_page,
                    const LocaleSettings& locale, LogConversion& result) {
  LogLineReader reader(file, code_page);
  std::optional<AdifComposer> composer(std::in_place, locale, code_page);
  // An ADIF record takes about two and a half times the bytes of its log line; room that is
  // not used takes no memory.
  composer->Reserve(reader.FileSize() * 3 + 4096);
  std::optional<ConversionError> failure;
  LogLineSplitter splitter;
  bool any_text = false;
  int line_number = 0;
  int row = 0;
  TextView line;
  // After a failure the rest is still read: a later read error, or no text at all, is what
  // the table would have reported first.
  while (reader.Next(line)) {
    ++line_number;
    if (failure && any_text) continue;
    const std::vector<TextView>& fields = splitter.Split(line);
    if (fields.empty()) continue;
    ++row;
    const AdifRecordCells cells = CellsOf(fields);
    any_text = any_text || HasTextToConvert(cells);
    if (failure) continue;
    try {
      composer->Add(cells, row);
    } catch (const ConversionError& error) {
      failure = error;
      result.failed_line = line_number;
      composer.reset();  // its bytes will never be written
    }
  }
  if (row == 0) throw Error(Ascii("List index out of bounds (0)"));
  if (!any_text) throw Error(Ascii("Nothing to convert"));
  if (failure) throw *failure;
  result.qsos = row;
  result.bytes = composer->Finish();
}

}  // namespace tavrin
