/*
 * Draws a cell in two layers, selection background and then text, and reports one fixed size for
 * every cell.
 */
#include "GridDelegate.h"

#include <QLinearGradient>
#include <QPainter>

namespace tavrin::ui {

void GridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                         const QModelIndex& index) const {
  const QRect& cell = option.rect;
  const bool selected = option.state.testFlag(QStyle::State_Selected);
  if (selected) {
    QLinearGradient gradient(cell.topLeft(), cell.bottomLeft());
    gradient.setColorAt(0, kSelectedTop);
    gradient.setColorAt(1, kSelectedBottom);
    painter->fillRect(cell, gradient);
  }
  const QString text = index.data(Qt::DisplayRole).toString();
  // The background is already filled here, so an empty cell in a selected row still shows as
  // selected.
  if (text.isEmpty()) return;
  const int alignment = index.data(Qt::TextAlignmentRole).toInt();
  // The view reuses this painter for other cells, so the clip, font and pen must not outlast this
  // one.
  painter->save();
  painter->setClipRect(cell);
  painter->setFont(option.font);
  painter->setPen(selected ? QColor(Qt::black) : option.palette.color(QPalette::Text));
  // Inset by 2 at each side: a cell 78 wide leaves 74 for text.
  painter->drawText(cell.adjusted(2, 0, -2, 0), alignment | Qt::TextSingleLine, text);
  painter->restore();
}

QSize GridDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const {
  return {kCellWidth, kCellHeight};
}

}  // namespace tavrin::ui
