#pragma once

#include <cstddef>
#include <vector>

#include "Error.h"
#include "read/FieldsToColumns.h"
#include "read/Findings.h"
#include "read/LogLineReader.h"
#include "read/LogLineSplitter.h"
#include "read/QsoSource.h"
#include "text/Text.h"

namespace tavrin {

// The QSOs of a log as its lines are read: every line that gives a field is a QSO, its fields
// in their columns (FieldsToColumns), but for a last line cut short: one without a line end
// whose fields stop before NAME, as a log being written or a crash leaves it, is left out. A
// log without a QSO fails with "List index out of bounds (0)" once it has been read to its
// end. What the lines show (NUL bytes, bytes not valid, a line cut short) goes to the findings
// as each line is read.
class LogQsos : public QsoSource {
 public:
  explicit LogQsos(LogLineReader& reader, Findings* found = nullptr)
      : reader_(reader), found_(found) {}

  // The columns of the next QSO and its 1-based line; false after the last. Throws Error.
  bool NextColumns(const std::vector<TextView>*& columns, int& line);

  bool Next(QsoCells& cells, int& line) override;
  void ReportTo(Findings* found) override { found_ = found; }
  const Finding* MoreFields() const override {
    return more_fields_ ? &more_fields_found_ : nullptr;
  }
  char16_t UnitsUnion() const override { return units_union_; }

 private:
  NoQsoLinesError::Holds WhatTheLogHolds() const;
  void Report(const Finding& finding) {
    if (found_ != nullptr) found_->Add(finding);
  }
  void ReportDamage();

  LogLineReader& reader_;
  Findings* found_;
  LogLineSplitter splitter_;
  FieldsToColumns to_columns_;
  char16_t units_union_ = 0;  // of the line of the QSO handed out last
  int line_number_ = 0;
  bool cut_short_ = false;  // a last line cut short was left out
  int qsos_ = 0;
  std::size_t damage_reported_ = 0;
  UndecodedReading reading_;
  bool more_fields_ = false;
  Finding more_fields_found_{FindingKind::kMoreFields};
};

}  // namespace tavrin
