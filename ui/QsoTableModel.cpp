/*
 * Answers a view's queries straight from the table it refers to, without a copy, so the table must
 * outlive the model. Text and alignment both come through CellAt, which also covers the
 * placeholder row that rowCount reports for a table without rows.
 */
#include "QsoTableModel.h"

#include <algorithm>

#include "NumberCell.h"
#include "QtText.h"
#include "read/LogLayout.h"

namespace tavrin::ui {

QsoTableModel::QsoTableModel(const QsoTable& table, QObject* parent)
    : QAbstractTableModel(parent), table_(table) {}

int QsoTableModel::rowCount(const QModelIndex& parent) const {
  // A valid parent is a cell, which has no children in a flat table. At the top level, 0 rows give
  // 1 and 5 give 5.
  return parent.isValid() ? 0 : std::max(table_.RowCount(), 1);
}

int QsoTableModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : table_.ColCount();
}

TextView QsoTableModel::CellAt(const QModelIndex& index) const {
  if (index.row() >= table_.RowCount()) return {};  // the blank row of a table without QSOs
  return table_.Cell(index.row(), index.column());
}

QVariant QsoTableModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  switch (role) {
    case Qt::DisplayRole:
      return ToQString(CellAt(index));
    case Qt::TextAlignmentRole: {
      const bool number = IsNumberCell(CellAt(index));
      return static_cast<int>(Qt::AlignVCenter | (number ? Qt::AlignRight : Qt::AlignHCenter));
    }
    default:
      return {};
  }
}

QVariant QsoTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || section < 0) return {};
  switch (role) {
    case Qt::DisplayRole: {
      const auto title = static_cast<std::size_t>(section);
      // A column beyond the known titles gets an empty header.
      return title < kColumnTitles.size() ? ToQString(kColumnTitles[title]) : QString();
    }
    case Qt::TextAlignmentRole:
      return static_cast<int>(Qt::AlignCenter);
    default:
      return {};
  }
}

Qt::ItemFlags QsoTableModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

// Must be constructed before the table is altered. The full reset invalidates persistent indexes,
// so a view's selection does not survive a change.
QsoTableModel::Change::Change(QsoTableModel& model) : model_(model) { model_.beginResetModel(); }

QsoTableModel::Change::~Change() { model_.endResetModel(); }

}  // namespace tavrin::ui
