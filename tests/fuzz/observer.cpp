/*
 * Runs a well-behaved client on its own named bus connection: it creates the Application once,
 * then asks its Version every 50 ms until the shared stop flag is set. Each answer's time goes
 * into answersMs_, and every refused or failed call adds to failures_. Neither member is guarded,
 * so figures() should be read only after Run has returned.
 */
#include "tests/fuzz/observer.h"

#include <QDBusConnection>
#include <chrono>
#include <thread>

#include "tests/fuzz/bus_call.h"

namespace fuzz {

void Observer::Run() {
  const QString name = QStringLiteral("fuzz-observer");
  {
    // The connection lives in an inner scope so that this local handle is gone before
    // disconnectFromBus drops the named connection.
    QDBusConnection bus = QDBusConnection::connectToBus(busAddress_, name);
    const QString application = kRoot + QStringLiteral("/Application");
    const CallOutcome attach = CallServer(bus, kRoot, kPrefix + QStringLiteral("ClassFactory"),
                                          QStringLiteral("CreateInstance"), {QStringLiteral("VexoSrv.Application")},
                                          options_.hangMs);
    // A failed CreateInstance counts as one failure, but the polling still goes on.
    if (attach.kind != CallOutcome::Kind::Member || attach.status != 0) ++failures_;
    constexpr auto kPeriod = std::chrono::milliseconds(50);
    auto next = std::chrono::steady_clock::now();
    while (!stop_.load()) {
      const CallOutcome answer = CallServer(bus, application, kPrefix + QStringLiteral("IApplication"),
                                            QStringLiteral("get_Version"), {}, options_.hangMs);
      if (stop_.load()) break;  // a call cut short by the end of the run says nothing
      // Only a member answer with a non-negative status is timed; any other outcome kind or a
      // negative status counts as a failure.
      if (answer.kind == CallOutcome::Kind::Member && answer.status >= 0) {
        answersMs_.push_back(answer.ms);
      } else {
        ++failures_;
      }
      // Deadlines advance from the previous deadline, not from the end of the call. A 10 ms answer
      // therefore sleeps 40 ms, keeping calls 50 ms apart.
      next += kPeriod;
      const auto now = std::chrono::steady_clock::now();
      if (next < now) next = now;  // a slow answer does not make the next ones come in a burst
      std::this_thread::sleep_until(next);
    }
  }
  QDBusConnection::disconnectFromBus(name);
}

}  // namespace fuzz
