#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "AtomicFile.h"
#include "CodePage.h"
#include "CodePageEncoder.h"
#include "LocaleSettings.h"
#include "Prefaulter.h"
#include "QsoTable.h"
#include "Text.h"

namespace tavrin {

// True when no data row holds text in the columns the writer reads (0 to 12): the table's
// initial state, or a log whose lines gave nothing but empty fields.
bool NothingToConvert(const QsoTable& table);

// The cells that a record is made of: columns 0 to 16 of one data row.
using AdifRecordCells = std::array<TextView, 17>;

// Columns 0 to 16 of a data row.
AdifRecordCells RecordCells(const QsoTable& table, int row);

// True when a row with these cells holds text in the columns the writer reads (0 to 12).
bool HasTextToConvert(const AdifRecordCells& cells);

// Appends the record line of data row `row`, without a line break, to `out`. Throws the
// ConversionError of the first field that fails, with `row` set, and then appends nothing.
void AppendAdifRecord(const QsoTable& table, int row, const LocaleSettings& locale, Text& out);

// The same for a row's cells; `row` goes into the ConversionError.
void AppendAdifRecord(const AdifRecordCells& cells, int row, const LocaleSettings& locale,
                      Text& out);

// The record line of data row `row`; see AppendAdifRecord.
Text ComposeAdifRecord(const QsoTable& table, int row, const LocaleSettings& locale);

// The lines of the ADIF file: two header lines and one record line per data row. Throws the
// ConversionError of the first field that fails, with its row set.
std::vector<Text> ExportAdif(const QsoTable& table, const LocaleSettings& locale);

// The bytes of the file that holds `lines`: EF BB BF where the code page is UTF-8, then each
// line followed by CR LF, encoded in the code page.
std::string EncodeAdifLines(const std::vector<Text>& lines, const CodePage& code_page);

// Composes the bytes of an ADIF file a record at a time: the byte-order mark where the code
// page is UTF-8 and the header lines, then each record line with its CR LF. UTF-8 records are
// written straight as bytes; other code pages are encoded a piece at a time, so that the
// output never exists as one UTF-16 text.
class AdifComposer {
 public:
  AdifComposer(const LocaleSettings& locale, const CodePage& code_page);

  // Room for an output of `bytes` bytes; room never written takes no memory.
  void Reserve(std::size_t bytes);

  // Adds the record of a row. Throws the ConversionError of AppendAdifRecord, and then adds
  // nothing.
  void Add(const AdifRecordCells& cells, int row);

  // The bytes composed so far.
  std::size_t size() const;

  // All the bytes; the composer is used up.
  std::string Finish();

 private:
  char* Room(std::size_t bytes);
  void EncodePiece();

  const LocaleSettings& locale_;
  bool utf8_;
  std::optional<CodePageEncoder> encoder_;  // other code pages
  std::string bytes_;
  std::size_t used_ = 0;   // UTF-8: the bytes of bytes_ composed; the rest is room
  Text piece_;             // other code pages: composed but not yet encoded
  Prefaulter prefaulter_;  // of bytes_, so it stops before bytes_ goes
};

// The bytes EncodeAdifLines(ExportAdif(table, locale), code_page) gives, composed and encoded
// a few records at a time, so that a large table never exists as one UTF-16 text. Throws
// ConversionError as ExportAdif does.
std::string ExportAdifBytes(const QsoTable& table, const LocaleSettings& locale,
                            const CodePage& code_page);

// Writes the lines, each followed by CR LF, in the code page, replacing the file only once
// every byte is on disk (see WriteFileAtomically). Throws Error.
void WriteAdifFile(const std::vector<Text>& lines, const std::filesystem::path& file,
                   const CodePage& code_page, const WriteFunction& write = SystemWrite);

}  // namespace tavrin
