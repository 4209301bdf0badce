#pragma once

#include <QHeaderView>

namespace tavrin::ui {

// The grid's title row, which shows the model's header: bold texts on a light-to-dark blue
// gradient, 22 pixels high, columns of fixed width that the user can neither resize, move nor
// click to sort.
class TitleHeader : public QHeaderView {
  Q_OBJECT

 public:
  explicit TitleHeader(QWidget* parent = nullptr);

 protected:
  void paintSection(QPainter* painter, const QRect& rect, int logical_index) const override;
};

}  // namespace tavrin::ui
