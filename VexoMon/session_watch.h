// The monitor's own login session as logind on the system bus reports it: a
// session that becomes active on its seat (it now has the console: log-on, a
// user switched back to, a reconnect) is a console connect; every other change
// of the session (deactivated, locked, unlocked, idle, ...) is another change.
#pragma once

#include <systemd/sd-bus.h>
#include <systemd/sd-event.h>

#include <functional>
#include <memory>
#include <string>


namespace vexomon {

enum class SessionChange { kConsoleConnect, kOther };

class SessionWatch {
 public:
  SessionWatch();
  ~SessionWatch();
  SessionWatch(const SessionWatch&) = delete;
  SessionWatch& operator=(const SessionWatch&) = delete;

  // Reaches logind on the system bus, finds `session` (this process's session
  // when it is "none") and subscribes to its changes. False when there is no
  // system bus, no logind on it, or no such session.
  bool Open(const std::string& session);

  // Delivers the session's changes to `onChange`, one at a time, until SIGTERM or
  // SIGINT (which the caller has blocked) or until the system bus goes away.
  void Run(std::function<void(SessionChange)> onChange);

 private:
  static int OnPropertiesChanged(sd_bus_message* message, void* self, sd_bus_error* error);
  static int OnSessionSignal(sd_bus_message* message, void* self, sd_bus_error* error);
  bool ReadActive(bool* active);

  sd_bus* bus_ = nullptr;
  sd_event* event_ = nullptr;
  std::string path_;
  bool active_ = false;
  std::function<void(SessionChange)> onChange_;
};

}  // namespace vexomon
