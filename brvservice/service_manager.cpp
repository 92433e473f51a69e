/*
 * Talks to the systemd user manager over sd-bus. Connect opens the user bus and checks that the
 * manager answers by reading its Version. Each later operation is either a Manager method call
 * through Call or a property read through ReadString, and both turn a bus failure into a
 * SystemError. OpenUnit yields the unit's object path, from which QueryStatus reads ActiveState
 * and the start-pending StatusText. StartPendingStatus and ParseStartPendingStatus write and read
 * that one status format.
 */
#include "brvservice/service_manager.h"

#include <systemd/sd-bus.h>

#include <cerrno>
#include <cstdio>

namespace brvservice {

namespace {

constexpr const char* kDestination = "org.freedesktop.systemd1";
constexpr const char* kManagerPath = "/org/freedesktop/systemd1";
constexpr const char* kManager = "org.freedesktop.systemd1.Manager";
constexpr const char* kUnit = "org.freedesktop.systemd1.Unit";
constexpr const char* kService = "org.freedesktop.systemd1.Service";

// The bus's answer as an error: its errno and the manager's own message.
SystemError ErrorOf(int result, const sd_bus_error& error) {
  SystemError out;
  // The manager's named error gives the errno when one is set; otherwise the call's negative
  // result is negated. A code that is still not positive falls back to -result, or to EIO when the
  // result is not negative either.
  out.code = sd_bus_error_is_set(&error) ? sd_bus_error_get_errno(&error) : -result;
  if (out.code <= 0) out.code = result < 0 ? -result : EIO;
  if (sd_bus_error_is_set(&error) && error.message != nullptr) out.message = error.message;
  return out;
}

// One manager call whose reply is read by `read` (or ignored).
template <typename Read>
bool Call(sd_bus* bus, const char* method, SystemError* error, Read read, const char* types, auto... args) {
  sd_bus_error failure = SD_BUS_ERROR_NULL;
  sd_bus_message* reply = nullptr;
  const int r = sd_bus_call_method(bus, kDestination, kManagerPath, kManager, method, &failure, &reply, types,
                                   args...);
  // A call that succeeds but whose reply cannot be read still fails, as EBADMSG with an empty
  // message.
  bool ok = r >= 0;
  if (!ok) {
    *error = ErrorOf(r, failure);
  } else if (!read(reply)) {
    *error = SystemError{EBADMSG, ""};
    ok = false;
  }
  // The reply and the error are released on each path; after a failed call the reply is still
  // null.
  sd_bus_message_unref(reply);
  sd_bus_error_free(&failure);
  return ok;
}

bool IgnoreReply(sd_bus_message*) { return true; }

bool ReadString(sd_bus* bus, const std::string& path, const char* interface, const char* property,
                std::string* value, SystemError* error) {
  sd_bus_error failure = SD_BUS_ERROR_NULL;
  char* text = nullptr;
  const int r = sd_bus_get_property_string(bus, kDestination, path.c_str(), interface, property, &failure, &text);
  if (r < 0) *error = ErrorOf(r, failure);
  // Any returned string is copied out before it is freed.
  if (text != nullptr) *value = text;
  free(text);
  sd_bus_error_free(&failure);
  return r >= 0;
}

}  // namespace

std::unique_ptr<ServiceManager> ServiceManager::Connect(SystemError* error) {
  sd_bus* bus = nullptr;
  const int r = sd_bus_open_user(&bus);
  if (r < 0) {
    *error = SystemError{-r, ""};
    return nullptr;
  }
  // The manager owns the bus from here, so an early return below closes the bus through the
  // destructor.
  std::unique_ptr<ServiceManager> manager(new ServiceManager(bus));
  // The bus alone is not the manager: it answers for itself.
  std::string version;
  if (!ReadString(bus, kManagerPath, kManager, "Version", &version, error)) return nullptr;
  return manager;
}

ServiceManager::~ServiceManager() { sd_bus_flush_close_unref(bus_); }

bool ServiceManager::OpenUnit(const std::string& unit, std::string* path, SystemError* error) {
  const bool loaded = Call(
      bus_, "LoadUnit", error,
      [&](sd_bus_message* reply) {
        const char* object = nullptr;
        if (sd_bus_message_read(reply, "o", &object) < 0) return false;
        *path = object;
        return true;
      },
      "s", unit.c_str());
  if (!loaded) return false;
  // The manager makes a unit object for any name; only a loaded one is installed.
  std::string state;
  if (!ReadString(bus_, *path, kUnit, "LoadState", &state, error)) return false;
  // Any other LoadState, such as "not-found", fails as ENOENT with a "Unit ... not found."
  // message.
  if (state == "loaded") return true;
  *error = SystemError{ENOENT, "Unit " + unit + " not found."};
  return false;
}

bool ServiceManager::StartUnit(const std::string& unit, SystemError* error) {
  // The reply, a job, is ignored: success means the start was queued, and the unit may still be
  // activating, which StartFlow then polls.
  return Call(bus_, "StartUnit", error, IgnoreReply, "ss", unit.c_str(), "replace");
}

bool ServiceManager::StopUnit(const std::string& unit, SystemError* error) {
  return Call(bus_, "StopUnit", error, IgnoreReply, "ss", unit.c_str(), "replace");
}

bool ServiceManager::QueryStatus(const std::string& path, UnitStatus* status, SystemError* error) {
  *status = UnitStatus{};
  if (!ReadString(bus_, path, kUnit, "ActiveState", &status->activeState, error)) return false;
  // What the service reported while starting; a manager without it leaves 0.
  std::string text;
  SystemError ignored;
  // A failed StatusText read is ignored and leaves the checkpoint and wait hint at 0.
  if (ReadString(bus_, path, kService, "StatusText", &text, &ignored)) {
    ParseStartPendingStatus(text, &status->checkpoint, &status->waitHintMs);
  }
  return true;
}

// Makes the manager reread unit files, which is needed after the unit file is written or removed.
bool ServiceManager::Reload(SystemError* error) { return Call(bus_, "Reload", error, IgnoreReply, ""); }

bool ServiceManager::EnableUnitFile(const std::string& unit, SystemError* error) {
  // Not for this boot only; replacing links another unit file left.
  return Call(bus_, "EnableUnitFiles", error, IgnoreReply, "asbb", 1, unit.c_str(), 0, 1);
}

bool ServiceManager::DisableUnitFile(const std::string& unit, SystemError* error) {
  // An array of one unit file, and not for this boot only.
  return Call(bus_, "DisableUnitFiles", error, IgnoreReply, "asb", 1, unit.c_str(), 0);
}

// This text must match the pattern ParseStartPendingStatus scans, or the flows see the checkpoint
// and hint as 0.
std::string StartPendingStatus(unsigned checkpoint, unsigned waitHintMs) {
  return "start pending (checkpoint " + std::to_string(checkpoint) + ", wait hint " + std::to_string(waitHintMs) +
         " ms)";
}

bool ParseStartPendingStatus(const std::string& text, unsigned* checkpoint, unsigned* waitHintMs) {
  unsigned c = 0, w = 0;
  // Both numbers must be read; otherwise the outputs stay untouched and false is returned. "start
  // pending (checkpoint 2, wait hint 3000 ms)" gives 2 and 3000.
  if (std::sscanf(text.c_str(), "start pending (checkpoint %u, wait hint %u ms)", &c, &w) != 2) return false;
  *checkpoint = c;
  *waitHintMs = w;
  return true;
}

}  // namespace brvservice
