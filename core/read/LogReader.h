#pragma once

#include <filesystem>

#include "read/LogLineReader.h"
#include "read/LogLineSplitter.h"
#include "read/QsoTable.h"
#include "text/CodePage.h"
#include "text/Text.h"
#include "write/AdifExport.h"

namespace tavrin {

// Why a QSO line may not hold its fields where WSJT-X put them. WSJT-X joins a line's fields
// with commas and escapes none, so a comma typed into a comment, name or power adds a field
// and moves the ones after it along.
enum class ShiftSign {
  kNone,
  kMoreFields,       // 15, 16 or more than 17 fields: none of WSJT-X's layouts (13, 14, 17)
  kPropagationMode,  // 14 or 17 fields, the PROP_MODE field neither empty nor a propagation mode
};

ShiftSign SignOfShift(const std::vector<TextView>& fields);

// A QSO line that shows a ShiftSign. It is read as it is: which field held the comma cannot be
// known from the line.
struct ShiftedLine {
  int line;  // 1-based
  std::size_t fields;
  ShiftSign sign;
  bool operator==(const ShiftedLine&) const = default;
};

// The QSOs of a log as its lines are read: every line that gives a field is a QSO. A log
// without one fails with "List index out of bounds (0)" once it has been read to its end.
class LogQsos : public QsoSource {
 public:
  explicit LogQsos(LogLineReader& reader) : reader_(reader) {}

  // The fields of the next QSO and its 1-based line; false after the last. Throws Error.
  bool NextFields(const std::vector<TextView>*& fields, int& line);

  bool Next(AdifRecordCells& cells, int& line) override;

  // The QSO lines read so far whose fields may have shifted, in the order of the log.
  const std::vector<ShiftedLine>& ShiftedLines() const { return shifted_; }

 private:
  LogLineReader& reader_;
  LogLineSplitter splitter_;
  int line_number_ = 0;
  int qsos_ = 0;
  std::vector<ShiftedLine> shifted_;
};

// Fills the table from a log: the QSOs go to data rows 1, 2, ... in order, each row
// remembering its line, and ColCount becomes the largest number of fields, at least 13. The
// data rows of an earlier load go. Throws Error, "List index out of bounds (0)" when no line
// gives a field; a failed load leaves the table untouched.
void LoadLog(LogLineReader& reader, QsoTable& table);

// Reads a log file into the table; files without a byte-order mark are decoded in
// `code_page`. Throws Error as LoadLog does.
void LoadLog(const std::filesystem::path& file, QsoTable& table, const CodePage& code_page);

}  // namespace tavrin
