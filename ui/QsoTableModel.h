#pragma once

#include <QAbstractTableModel>

#include "read/QsoTable.h"

namespace tavrin::ui {

// The grid's view of the QsoTable, read in place: one row for each QSO and the column titles as
// the horizontal header. A table without a QSO shows one empty row, so that the grid looks the
// same before the first log as it always has: titles over one blank line.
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
  TextView CellAt(const QModelIndex& index) const;

  const QsoTable& table_;
};

}  // namespace tavrin::ui
