#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>

namespace frontend {

// One running copy per program and user session: the copy that owns the bus name
// com.brivanor.<Program> is the running one; its Activate method brings its
// window forward. Other programs ask for a sibling the same way.
class SingleInstance : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "com.brivanor.Program")

 public:
  explicit SingleInstance(QString program, QDBusConnection bus = QDBusConnection::sessionBus(),
                          QObject* parent = nullptr);
  ~SingleInstance() override;

  static QString BusName(const QString& program) { return "com.brivanor." + program; }

  // Takes the program's name; false when another copy holds it (or no bus runs).
  bool Claim();
  bool claimed() const { return claimed_; }

  // Whether `program` runs now, and if so asks it to come forward. True when it answered.
  static bool ActivateRunning(const QString& program, QDBusConnection bus = QDBusConnection::sessionBus());

 public Q_SLOTS:
  Q_SCRIPTABLE void Activate();

 Q_SIGNALS:
  void activated();

 private:
  QString program_;
  QDBusConnection bus_;
  bool claimed_ = false;
};

}  // namespace frontend
