#pragma once

#include <QDBusConnection>
#include <QString>
#include <QVariantList>
#include <string>

namespace fuzz {

inline const QString kService = QStringLiteral("com.brivanor.VexoSrv");
inline const QString kRoot = QStringLiteral("/com/brivanor/VexoSrv");
inline const QString kPrefix = QStringLiteral("com.brivanor.VexoSrv.");

// One call's answer, as a fuzz client classifies it.
struct CallOutcome {
  enum class Kind { Member, OtherReply, BusError, NoAnswer };
  Kind kind = Kind::NoAnswer;
  int32_t status = 0;   // Member: the status the server answered
  QString description;  // Member: its text
  QVariantList outs;    // Member: the values after (status, description)
  QString error;        // BusError / NoAnswer: the D-Bus error name
  double ms = 0;        // how long the answer took

  // "status E_INVALIDARG", "bus error InvalidArgs", "reply", "no answer"
  std::string Name() const;
};

// Calls `member` of `interface` (empty: none named) on `path` and waits up to
// `timeoutMs` for the answer.
CallOutcome CallServer(QDBusConnection& bus, const QString& path, const QString& interface, const QString& member,
                       const QVariantList& args, int timeoutMs);

}  // namespace fuzz
