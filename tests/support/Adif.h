#pragma once

#include <stdexcept>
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

// The ADIF file of a table's QSOs, as Save writes it. Throws as ExportAdif does.
inline std::string AdifOf(const QsoTable& table, const CodePage& code_page = CodePage("utf-8"),
                          const LocaleSettings& locale = LocaleSettings(),
                          const StationFields& station = {},
                          RecordLayout layout = RecordLayout::kCompact) {
  StringSink sink;
  TableQsos qsos(table);
  ExportOptions options(code_page);
  options.locale = locale;
  options.station = station;
  options.layout = layout;
  ExportAdif(qsos, sink, options).ThrowFailure();
  return sink.bytes();
}

// A table of one row for each of `rows`, without a log.
inline QsoTable TableOfRows(const std::vector<std::vector<Text>>& rows) {
  QsoTable table;
  for (const std::vector<Text>& row : rows) {
    table.AddRow(std::vector<TextView>(row.begin(), row.end()));
  }
  return table;
}

// The table with each row's cells, as many as the table is wide, passed through
// `edit(std::vector<Text>&)`: the table a log edited line by line would load as.
template <class Edit>
QsoTable Edited(const QsoTable& table, Edit edit) {
  QsoTable edited;
  for (int row = 0; row < table.RowCount(); ++row) {
    std::vector<Text> cells;
    for (int col = 0; col < table.ColCount(); ++col) cells.emplace_back(table.Cell(row, col));
    edit(cells);
    edited.AddRow(std::vector<TextView>(cells.begin(), cells.end()), table.SourceLine(row));
  }
  return edited;
}

// The cells of a table's QSO `number` as Save reads them; QSOs, and so the data rows of these
// helpers, count from 1 as the conversion counts them.
inline QsoCells CellsOf(const QsoTable& table, int number) {
  TableQsos qsos(table);
  QsoCells cells;
  int line = 0;
  for (int n = 0; n < number; ++n) {
    if (!qsos.Next(cells, line)) throw std::out_of_range("no QSO " + std::to_string(number));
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
