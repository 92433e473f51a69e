#pragma once

#include <QWidget>

namespace tinyqj {

// The picture of one jack: a socket ring in the jack's colour (JackColor order,
// 0..10) on a panel, as on the back of the computer.
class JackPlug : public QWidget {
  Q_OBJECT

 public:
  explicit JackPlug(QWidget* parent = nullptr);
  void SetColor(int jackColor);
  int color() const { return color_; }
  QSize sizeHint() const override { return {56, 56}; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  int color_ = -1;
};

}  // namespace tinyqj
