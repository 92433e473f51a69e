/*
 * Turns termination signals into event-loop callbacks through a self-pipe. The handler writes the
 * signal number as one byte to a non-blocking pipe, and a QSocketNotifier on the read end drains
 * it and calls onSignal with the last signal's name. The session bus's local Disconnected signal
 * reaches the same callback through BusDisconnected.
 */
#include "VexoSrv/server/termination_signals.h"

#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace vexosrv {

namespace {

// The pipe is at file scope so the signal handler can reach the write end without touching the
// object; -1 means closed.
int g_pipe[2] = {-1, -1};

extern "C" void OnTerminationSignal(int sig) {
  const char byte = static_cast<char>(sig);
  // The write end is non-blocking, so with a full pipe the byte is lost instead of blocking the
  // handler.
  [[maybe_unused]] ssize_t written = ::write(g_pipe[1], &byte, 1);
}

}  // namespace

TerminationSignals::TerminationSignals(std::function<void(const std::string& why)> onSignal) : onSignal_(std::move(onSignal)) {
  // When the pipe cannot be made, no notifier, handlers or bus connection are set up, and onSignal
  // is never called.
  if (::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
  notifier_ = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
  QObject::connect(notifier_, &QSocketNotifier::activated, this, [this] {
    char buffer[16];
    int last = 0;
    // Reads until the non-blocking pipe is empty, so several pending signals become one call
    // naming the last of them.
    for (ssize_t n; (n = ::read(g_pipe[0], buffer, sizeof buffer)) > 0;) last = buffer[n - 1];
    const char* name = sigabbrev_np(last);
    onSignal_(name != nullptr ? std::string("SIG") + name : "signal " + std::to_string(last));
  });
  struct sigaction action {};
  action.sa_handler = &OnTerminationSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) ::sigaction(sig, &action, nullptr);
  QDBusConnection::sessionBus().connect(QString(), QStringLiteral("/org/freedesktop/DBus/Local"),
                                        QStringLiteral("org.freedesktop.DBus.Local"),
                                        QStringLiteral("Disconnected"), this, SLOT(BusDisconnected()));
}

void TerminationSignals::BusDisconnected() { onSignal_("the session bus connection closed"); }

TerminationSignals::~TerminationSignals() {
  // Handlers go back to default before the pipe is closed, so a late signal does not write to a
  // closed descriptor.
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) ::signal(sig, SIG_DFL);
  delete notifier_;
  notifier_ = nullptr;
  for (int& fd : g_pipe) {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
}

}  // namespace vexosrv
