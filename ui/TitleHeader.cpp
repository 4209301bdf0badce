/*
 * Draws the grid's column titles itself instead of leaving them to the current style. The
 * constructor fixes the geometry and turns off interaction; paintSection then paints one column at
 * a time, taking its text from the model. Sizes and colours come from GridDelegate, so the titles
 * and whatever else uses those constants stay in step.
 */
#include "TitleHeader.h"

#include <QLinearGradient>
#include <QPainter>

#include "GridDelegate.h"

namespace tavrin::ui {

TitleHeader::TitleHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {
  setSectionsClickable(false);
  setSectionsMovable(false);
  setHighlightSections(false);
  setSortIndicatorShown(false);
  // Lifts the style's own minimum, which could otherwise make a narrow column wider than asked.
  setMinimumSectionSize(1);
  setDefaultSectionSize(GridDelegate::kCellWidth);
  setSectionResizeMode(QHeaderView::Fixed);
  setFixedHeight(GridDelegate::kCellHeight);
}

void TitleHeader::paintSection(QPainter* painter, const QRect& rect, int logical_index) const {
  if (!rect.isValid()) return;
  QLinearGradient gradient(rect.topLeft(), rect.bottomLeft());
  gradient.setColorAt(0, GridDelegate::kTitleTop);
  gradient.setColorAt(1, GridDelegate::kTitleBottom);
  painter->fillRect(rect, gradient);
  painter->setPen(GridDelegate::kLineColour);
  // The lines run along the inside of the right and bottom edges, over the gradient, so they must
  // follow the fill.
  painter->drawLine(rect.topRight(), rect.bottomRight());
  painter->drawLine(rect.bottomLeft(), rect.bottomRight());

  QFont bold = font();
  bold.setBold(true);
  painter->setFont(bold);
  painter->setPen(palette().color(QPalette::ButtonText));
  const QString title = model()->headerData(logical_index, orientation()).toString();
  painter->drawText(rect.adjusted(2, 0, -2, 0), Qt::AlignCenter | Qt::TextSingleLine, title);
}

}  // namespace tavrin::ui
