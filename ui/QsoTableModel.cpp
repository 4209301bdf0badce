#include "QsoTableModel.h"

#include "NumberCell.h"
#include "QtText.h"

namespace tavrin::ui {

QsoTableModel::QsoTableModel(const QsoTable& table, QObject* parent)
    : QAbstractTableModel(parent), table_(table) {}

int QsoTableModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : table_.RowCount() - table_.FixedRows();
}

int QsoTableModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : table_.ColCount();
}

QVariant QsoTableModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  switch (role) {
    case Qt::DisplayRole:
      return ToQString(table_.Cell(index.column(), TableRow(index.row())));
    case Qt::TextAlignmentRole: {
      const bool number = IsNumberCell(table_.Cell(index.column(), TableRow(index.row())));
      return static_cast<int>(Qt::AlignVCenter | (number ? Qt::AlignRight : Qt::AlignHCenter));
    }
    default:
      return {};
  }
}

QVariant QsoTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || !HasTitleRow() || section < 0) return {};
  switch (role) {
    case Qt::DisplayRole:
      return ToQString(table_.Cell(section, 0));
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

int QsoTableModel::ModelRow(int tableRow) const {
  const int row = tableRow - table_.FixedRows();
  return row >= 0 && row < rowCount() ? row : -1;
}

QsoTableModel::Change::Change(QsoTableModel& model) : model_(model) { model_.beginResetModel(); }

QsoTableModel::Change::~Change() { model_.endResetModel(); }

}  // namespace tavrin::ui
