#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "convert/LocaleSettings.h"
#include "convert/QsoToAdif.h"
#include "read/QsoTable.h"
#include "read/TableQsos.h"
#include "text/CodePage.h"
#include "text/Text.h"
#include "write/AdifExport.h"
#include "write/AdifWriter.h"
#include "write/ByteSink.h"

namespace tavrin::test {

// Keeps every byte written to it.
class StringSink : public ByteSink {
 public:
  void Write(std::string_view bytes) override { bytes_.append(bytes); }
  const std::string& bytes() const { return bytes_; }

 private:
  std::string bytes_;
};

// The ADIF file of a table's data rows, as Save writes it. Throws as ExportAdif does.
inline std::string AdifOf(const QsoTable& table, const CodePage& code_page = CodePage("utf-8"),
                          const LocaleSettings& locale = LocaleSettings(),
                          const StationFields& station = {},
                          RecordLayout layout = RecordLayout::kCompact) {
  StringSink sink;
  TableQsos qsos(table);
  ExportAdif(qsos, locale, code_page, sink, nullptr, station, layout);
  return sink.bytes();
}

// A table whose data rows hold `rows`, row 1 the first; the cells are set directly, without a
// log.
inline QsoTable TableOfRows(const std::vector<std::vector<Text>>& rows) {
  QsoTable table;
  table.SetRowCount(static_cast<int>(rows.size()) + 1);
  for (std::size_t r = 0; r < rows.size(); ++r) {
    for (std::size_t c = 0; c < rows[r].size(); ++c) {
      table.SetCell(static_cast<int>(c), static_cast<int>(r) + 1, rows[r][c]);
    }
  }
  return table;
}

// The cells of a table's data row.
inline QsoCells CellsOf(const QsoTable& table, int row) {
  QsoCells cells;
  for (std::size_t col = 0; col < cells.size(); ++col) {
    cells[col] = table.Cell(static_cast<int>(col), row);
  }
  return cells;
}

// The record line of one data row, without its line break, as UTF-16 text (written as UTF-8
// and read back). Throws the ValueError of the row.
inline Text RecordOf(const QsoTable& table, int row,
                     const LocaleSettings& locale = LocaleSettings(),
                     const StationFields& station = {}) {
  StringSink sink;
  AdifWriter writer(CodePage("utf-8"), sink);
  writer.Finish();
  const std::size_t header = sink.bytes().size();
  QsoToAdif convert(locale, station);
  writer.Record(convert.Fields(CellsOf(table, row)));
  writer.Finish();
  const std::string& bytes = sink.bytes();
  return Utf8ToUtf16(std::string_view(bytes).substr(header, bytes.size() - header - 2));
}

}  // namespace tavrin::test
