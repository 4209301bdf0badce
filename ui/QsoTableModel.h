#pragma once

#include <QAbstractTableModel>

#include "read/QsoTable.h"

namespace tavrin::ui {

// The grid's view of the QsoTable, read in place. While FixedRows is 1, table row 0 is the
// title row and shows as the horizontal header; the model's rows are the table rows after it.
// Once FixedRows is 0, row 0 is an ordinary row and there is no header text.
class QsoTableModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  explicit QsoTableModel(const QsoTable& table, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

  bool HasTitleRow() const { return table_.FixedRows() > 0; }

  // The table row shown at a model row, and back; -1 when the table row is not shown.
  int TableRow(int modelRow) const { return modelRow + table_.FixedRows(); }
  int ModelRow(int tableRow) const;

  // Bracket every change of the table, so that views read it afresh. A guard keeps the
  // brackets paired when the change fails.
  class Change {
   public:
    explicit Change(QsoTableModel& model);
    ~Change();
    Change(const Change&) = delete;
    Change& operator=(const Change&) = delete;

   private:
    QsoTableModel& model_;
  };

 private:
  const QsoTable& table_;
};

}  // namespace tavrin::ui
