/*
 * Saves PNG grabs of windows as DIR/<program>-<label>.png. The constructor creates the directory
 * and filters every application event. Each Show of a named top-level window schedules a delayed
 * save.
 */
#include "frontends/common/screenshots.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QPixmap>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace frontend {

namespace {
// Long enough for the window's first paint after it is shown.
constexpr int kSettleMs = 50;
}  // namespace

Screenshots::Screenshots(QString program, QString dir, QObject* parent)
    : QObject(parent), program_(std::move(program)), dir_(std::move(dir)) {
  QDir().mkpath(dir_);
  qApp->installEventFilter(this);
}

bool Screenshots::Save(QWidget* window, const QString& name) const {
  // With no name given and an empty object name, the file ends in `<program>-.png`.
  const QString label = name.isEmpty() ? window->objectName() : name;
  return window->grab().save(dir_ + "/" + program_ + "-" + label + ".png");
}

bool Screenshots::SaveImage(const QPixmap& image, const QString& name) const {
  return image.save(dir_ + "/" + program_ + "-" + name + ".png");
}

bool Screenshots::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Show && watched->isWidgetType()) {
    auto* widget = static_cast<QWidget*>(watched);
    if (widget->isWindow() && !widget->objectName().isEmpty()) {
      QPointer<QWidget> window(widget);
      // QPointer becomes null if the window is deleted during the delay, and the visibility check
      // skips one hidden again, so no grab touches a gone or hidden window.
      QTimer::singleShot(kSettleMs, this, [this, window] {
        if (window && window->isVisible()) Save(window);
      });
    }
  }
  // The event always passes on; the filter only watches.
  return QObject::eventFilter(watched, event);
}

}  // namespace frontend
