#pragma once

#include <QColor>
#include <QStyledItemDelegate>

namespace tavrin::ui {

// Paints the grid's cells: plain text, clipped to its cell, and selected rows on an amber
// gradient. Reads only the text and its alignment, so a cell costs the same in any table.
class GridDelegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  static constexpr int kCellWidth = 78;
  static constexpr int kCellHeight = 22;
  static constexpr QColor kTitleTop{0xCB, 0xE1, 0xFC};
  static constexpr QColor kTitleBottom{0x7D, 0xA5, 0xE0};
  static constexpr QColor kSelectedTop{0xFB, 0xE6, 0x94};
  static constexpr QColor kSelectedBottom{0xEE, 0x95, 0x15};
  static constexpr QColor kLineColour{0xC0, 0xC0, 0xC0};

  using QStyledItemDelegate::QStyledItemDelegate;

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

}  // namespace tavrin::ui
