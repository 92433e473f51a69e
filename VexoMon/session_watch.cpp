/*
 * Watches one logind session over the system bus and turns its changes into SessionChange
 * callbacks. Open connects and resolves the session's object path, by PID when the name is "none".
 * It reads the starting Active value into active_ and registers two signal matches on that path.
 * Run stores the callback, attaches the bus to an sd-event loop with SIGTERM and SIGINT handlers
 * and blocks there. OnPropertiesChanged compares each new Active value with active_ to spot a
 * switch to active, while Lock, Unlock and other property changes come out as kOther.
 */
#include "VexoMon/session_watch.h"

#include <systemd/sd-bus.h>
#include <systemd/sd-event.h>
#include <unistd.h>

#include <csignal>
#include <cstring>

namespace vexomon {

namespace {

constexpr const char* kLogind = "org.freedesktop.login1";
constexpr const char* kManagerPath = "/org/freedesktop/login1";
constexpr const char* kManager = "org.freedesktop.login1.Manager";
constexpr const char* kSession = "org.freedesktop.login1.Session";

// Handler for both SIGTERM and SIGINT: it ends the loop with exit code 0, so sd_event_loop in Run
// returns.
int EndLoop(sd_event_source* source, const signalfd_siginfo*, void*) {
  return sd_event_exit(sd_event_source_get_event(source), 0);
}

}  // namespace

SessionWatch::SessionWatch() = default;

// sd_bus_flush_close_unref writes out queued messages before closing. Either pointer may still be
// null when Open or Run stopped early.
SessionWatch::~SessionWatch() {
  if (bus_ != nullptr) sd_bus_flush_close_unref(bus_);
  if (event_ != nullptr) sd_event_unref(event_);
}

bool SessionWatch::Open(const std::string& session) {
  if (sd_bus_open_system(&bus_) < 0) return false;
  sd_bus_error error = SD_BUS_ERROR_NULL;
  sd_bus_message* reply = nullptr;
  const int called =
      session == "none"
          ? sd_bus_call_method(bus_, kLogind, kManagerPath, kManager, "GetSessionByPID", &error, &reply, "u",
                               static_cast<uint32_t>(::getpid()))
          : sd_bus_call_method(bus_, kLogind, kManagerPath, kManager, "GetSession", &error, &reply, "s",
                               session.c_str());
  // The error is freed before the result is checked; only the return code decides.
  sd_bus_error_free(&error);
  if (called < 0) return false;
  const char* path = nullptr;
  const int read = sd_bus_message_read(reply, "o", &path);
  // path points into reply, so it is copied into path_ before reply is released below.
  if (read > 0) path_ = path;
  sd_bus_message_unref(reply);
  // The starting Active value is the baseline against which OnPropertiesChanged detects a switch
  // to active.
  if (read <= 0 || !ReadActive(&active_)) return false;

  if (sd_bus_match_signal(bus_, nullptr, kLogind, path_.c_str(), "org.freedesktop.DBus.Properties",
                          "PropertiesChanged", OnPropertiesChanged, this) < 0 ||
      sd_bus_match_signal(bus_, nullptr, kLogind, path_.c_str(), kSession, nullptr, OnSessionSignal, this) < 0) {
    return false;
  }
  return true;
}

bool SessionWatch::ReadActive(bool* active) {
  sd_bus_error error = SD_BUS_ERROR_NULL;
  int value = 0;
  const int got = sd_bus_get_property_trivial(bus_, kLogind, path_.c_str(), kSession, "Active", &error, 'b', &value);
  sd_bus_error_free(&error);
  if (got < 0) return false;
  *active = value != 0;
  return true;
}

int SessionWatch::OnPropertiesChanged(sd_bus_message* message, void* self, sd_bus_error*) {
  auto* watch = static_cast<SessionWatch*>(self);
  const char* interface = nullptr;
  // PropertiesChanged carries the interface name, then the changed properties as a{sv}, then the
  // invalidated names as `as`. A change for any interface other than Session is dropped without a
  // callback.
  if (sd_bus_message_read(message, "s", &interface) < 0 || std::strcmp(interface, kSession) != 0) return 0;

  bool activeNamed = false;
  bool active = watch->active_;
  if (sd_bus_message_enter_container(message, 'a', "{sv}") < 0) return 0;
  while (sd_bus_message_enter_container(message, 'e', "sv") > 0) {
    const char* name = nullptr;
    if (sd_bus_message_read(message, "s", &name) < 0) return 0;
    if (std::strcmp(name, "Active") == 0) {
      int value = 0;
      if (sd_bus_message_read(message, "v", "b", &value) < 0) return 0;
      activeNamed = true;
      active = value != 0;
    } else if (sd_bus_message_skip(message, "v") < 0) {
      return 0;
    }
    sd_bus_message_exit_container(message);
  }
  sd_bus_message_exit_container(message);
  // A change may name Active without its value; then it is asked for.
  if (sd_bus_message_enter_container(message, 'a', "s") > 0) {
    const char* name = nullptr;
    while (sd_bus_message_read(message, "s", &name) > 0) {
      if (std::strcmp(name, "Active") == 0 && watch->ReadActive(&active)) activeNamed = true;
    }
    sd_bus_message_exit_container(message);
  }

  // Only a false-to-true switch is a console connect. For example, active_ false and a change
  // naming Active=true gives kConsoleConnect; true to true, or a change that does not name Active,
  // gives kOther.
  const bool connected = activeNamed && active && !watch->active_;
  if (activeNamed) watch->active_ = active;
  watch->onChange_(connected ? SessionChange::kConsoleConnect : SessionChange::kOther);
  return 0;
}

int SessionWatch::OnSessionSignal(sd_bus_message* message, void* self, sd_bus_error*) {
  auto* watch = static_cast<SessionWatch*>(self);
  const char* member = sd_bus_message_get_member(message);
  if (member != nullptr && (std::strcmp(member, "Lock") == 0 || std::strcmp(member, "Unlock") == 0)) {
    watch->onChange_(SessionChange::kOther);
  }
  return 0;
}

void SessionWatch::Run(std::function<void(SessionChange)> onChange) {
  onChange_ = std::move(onChange);
  if (sd_event_new(&event_) < 0) return;
  if (sd_event_add_signal(event_, nullptr, SIGTERM, EndLoop, nullptr) < 0 ||
      sd_event_add_signal(event_, nullptr, SIGINT, EndLoop, nullptr) < 0) {
    return;
  }
  if (sd_bus_attach_event(bus_, event_, SD_EVENT_PRIORITY_NORMAL) < 0) return;
  // The session's changes come only through the bus: without it there is nothing to wait for.
  (void)sd_bus_set_exit_on_disconnect(bus_, 1);
  (void)sd_event_loop(event_);
}

}  // namespace vexomon
