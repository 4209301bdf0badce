#pragma once

#include <cstddef>
#include <vector>

#include "Error.h"
#include "read/LogLineReader.h"
#include "read/LogLineSplitter.h"
#include "read/QsoSource.h"
#include "read/ShiftSign.h"
#include "text/Text.h"

namespace tavrin {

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

  bool Next(QsoCells& cells, int& line) override;

  // The QSO lines read so far whose fields may have shifted, in the order of the log.
  const std::vector<ShiftedLine>& ShiftedLines() const { return shifted_; }

 private:
  NoQsoLinesError::Holds WhatTheLogHolds() const;

  LogLineReader& reader_;
  LogLineSplitter splitter_;
  int line_number_ = 0;
  int qsos_ = 0;
  std::vector<ShiftedLine> shifted_;
};

}  // namespace tavrin
