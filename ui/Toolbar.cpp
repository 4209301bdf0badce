/*
 * Paints a gradient strip with a groove along its top and places buttons on it by hand, without a
 * layout. The colours are derived from the palette's window colour at each repaint, so they follow
 * a palette change.
 */
#include "Toolbar.h"

#include <QLinearGradient>
#include <QPainter>
#include <QToolButton>

namespace tavrin::ui {

Toolbar::Toolbar(QWidget* parent) : QWidget(parent) {
  setFixedHeight(kHeight);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QToolButton* Toolbar::AddButton(const QString& caption, int left, int width) {
  // The toolbar is the parent and deletes the button. One added while the toolbar is already
  // visible stays hidden until it is shown.
  auto* button = new QToolButton(this);
  button->setText(caption);
  button->setToolButtonStyle(Qt::ToolButtonTextOnly);
  button->setAutoRaise(true);
  button->setFocusPolicy(Qt::NoFocus);
  // With a height of 29 the button covers rows 2 to 26, clear of the groove in rows 0 and 1.
  button->setGeometry(left, 2, width, kHeight - 4);
  return button;
}

void Toolbar::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QColor face = palette().color(QPalette::Window);
  QLinearGradient gradient(0, 0, 0, height());
  gradient.setColorAt(0, face.lighter(112));
  gradient.setColorAt(1, face.darker(106));
  painter.fillRect(rect(), gradient);
  // The groove: a shadow line over a light one.
  painter.setPen(face.darker(135));
  painter.drawLine(0, 0, width() - 1, 0);
  painter.setPen(face.lighter(125));
  painter.drawLine(0, 1, width() - 1, 1);
}

}  // namespace tavrin::ui
