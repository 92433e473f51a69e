#pragma once

#include <QObject>
#include <QString>

class QWidget;

namespace frontend {

// --screenshot DIR: each window the program shows is saved as
// DIR/<program>-<window>.png once it has been laid out and painted, for review.
class Screenshots : public QObject {
  Q_OBJECT

 public:
  Screenshots(QString program, QString dir, QObject* parent = nullptr);

  // Saves `window` now under its object name (or `name` when given).
  bool Save(QWidget* window, const QString& name = {}) const;
  // Saves a picture the program shows outside a window (the tray icon).
  bool SaveImage(const QPixmap& image, const QString& name) const;
  const QString& dir() const { return dir_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QString program_;
  QString dir_;
};

}  // namespace frontend
