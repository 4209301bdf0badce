#pragma once

#include <QWidget>

class QToolButton;

namespace tavrin::ui {

// The window's toolbar: 29 pixels high along the top, a groove on its top edge, a soft
// gradient, and text-only buttons at fixed places that never take the keyboard focus.
class Toolbar : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kHeight = 29;

  explicit Toolbar(QWidget* parent = nullptr);

  // A button with `caption` at (left, 2), `width` pixels wide.
  QToolButton* AddButton(const QString& caption, int left, int width);

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace tavrin::ui
