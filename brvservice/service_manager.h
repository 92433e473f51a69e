// The systemd user manager over its D-Bus API (org.freedesktop.systemd1 on the
// user's bus), with just the operations the service's flows need.
#pragma once

#include <memory>
#include <string>

#include "brvservice/error_text.h"

struct sd_bus;

namespace brvservice {

// A unit's state as the flows read it: ActiveState ("activating" is start-pending,
// "active" running, "deactivating" stop-pending, "inactive"/"failed" stopped) and
// what the service last reported (its checkpoint and wait hint, 0 when unknown).
struct UnitStatus {
  std::string activeState;
  unsigned checkpoint = 0;
  unsigned waitHintMs = 0;
  bool StartPending() const { return activeState == "activating" || activeState == "reloading"; }
  bool Running() const { return activeState == "active"; }
  bool StopPending() const { return activeState == "deactivating"; }
  bool Stopped() const { return activeState == "inactive" || activeState == "failed"; }
};

class ServiceManager {
 public:
  // Reaches the manager on the user's bus; nullptr and *error when it cannot.
  static std::unique_ptr<ServiceManager> Connect(SystemError* error);
  ~ServiceManager();

  // The unit's object path, for a unit that is installed (its file loaded).
  bool OpenUnit(const std::string& unit, std::string* path, SystemError* error);
  bool StartUnit(const std::string& unit, SystemError* error);
  bool StopUnit(const std::string& unit, SystemError* error);
  bool QueryStatus(const std::string& path, UnitStatus* status, SystemError* error);
  bool Reload(SystemError* error);
  bool EnableUnitFile(const std::string& unit, SystemError* error);
  bool DisableUnitFile(const std::string& unit, SystemError* error);

 private:
  explicit ServiceManager(sd_bus* bus) : bus_(bus) {}
  sd_bus* bus_;
};

// Reads the checkpoint and wait hint out of the status text the service reports
// while it starts ("start pending (checkpoint 2, wait hint 3000 ms)").
bool ParseStartPendingStatus(const std::string& text, unsigned* checkpoint, unsigned* waitHintMs);
std::string StartPendingStatus(unsigned checkpoint, unsigned waitHintMs);

}  // namespace brvservice
