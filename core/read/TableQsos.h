#pragma once

#include "read/QsoSource.h"
#include "read/QsoTable.h"

namespace tavrin {

// The QSOs of the table the window shows.
class TableQsos : public QsoSource {
 public:
  explicit TableQsos(const QsoTable& table) : table_(table) {}
  bool Next(QsoCells& cells, int& line) override;

 private:
  const QsoTable& table_;
  int row_ = 0;
};

}  // namespace tavrin
