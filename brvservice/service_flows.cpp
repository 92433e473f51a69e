/*
 * Drives the systemd user manager for the command-line actions, printing console lines to env.out.
 * Each flow connects through ServiceManager::Connect, and all but install resolve the unit's
 * object path with OpenUnit before acting. Any failure prints a labelled error and ends the flow.
 * Install writes, reloads and enables the unit file, undoing the file when the manager refuses,
 * then runs the start flow. Remove stops the unit, then disables, deletes and reloads. Stops go
 * through SendStop and WaitForStop, which polls once a second.
 */
#include "brvservice/service_flows.h"

#include <algorithm>
#include <chrono>

#include "brvservice/service_manager.h"
#include "brvservice/unit_file.h"

namespace brvservice {

namespace {

void Print(const FlowEnvironment& env, const std::string& text) {
  std::fputs(text.c_str(), env.out);
  std::fflush(env.out);
}

void PrintFailure(const FlowEnvironment& env, const std::string& line, const SystemError& error) {
  Print(env, line + ErrorText(error) + "\n");
}

// The manager refuses a stop control for a service that is not running, as it
// does while the service already stops.
bool SendStop(ServiceManager& manager, const std::string& path) {
  UnitStatus status;
  SystemError error;
  if (!manager.QueryStatus(path, &status, &error)) return false;
  if (status.Stopped() || status.StopPending()) return false;
  return manager.StopUnit(kUnitName, &error);
}

// "Stopping Brivanor Service...", a dot a second while the service stops, then
// the outcome with `stoppedText` after the name.
void WaitForStop(const FlowEnvironment& env, ServiceManager& manager, const std::string& path,
                 const char* stoppedText) {
  Print(env, std::string("Stopping ") + kDisplayName);
  UnitStatus status;
  SystemError error;
  do {
    Print(env, ".");
    env.sleep(1000);
  } while (manager.QueryStatus(path, &status, &error) && status.StopPending());
  Print(env, std::string("\n") + kDisplayName + (status.Stopped() ? stoppedText : " failed to stop.\n"));
}

}  // namespace

void StartFlow(const FlowEnvironment& env) {
  SystemError error;
  auto manager = ServiceManager::Connect(&error);
  if (!manager) return PrintFailure(env, "OpenSCManager failed - ", error);
  std::string path;
  if (!manager->OpenUnit(kUnitName, &path, &error)) return PrintFailure(env, "CreateService\tfailed - ", error);
  if (!manager->StartUnit(kUnitName, &error)) {
    Print(env, "CreateService\tfailed - " + ErrorText(error) + "\n" + kDisplayName + " open service manager.\n");
  } else {
    Print(env, std::string(kDisplayName) + " start pending.\n");
  }
  UnitStatus status;
  // A failed query leaves status cleared, so the wait loop is skipped and "Service not started."
  // prints.
  if (!manager->QueryStatus(path, &status, &error)) Print(env, "QueryServiceStatus");

  using Clock = std::chrono::steady_clock;
  Clock::time_point since = Clock::now();
  unsigned checkpoint = status.checkpoint;
  while (status.StartPending()) {
    // The poll interval is a tenth of the reported wait hint, kept between 1 and 10 seconds: a
    // 3000 ms hint gives 300, which is raised to 1000.
    env.sleep(std::clamp(status.waitHintMs / 10, 1000u, 10000u));
    // The hint from before the query bounds how long the checkpoint may stand still.
    const unsigned waitHint = status.waitHintMs;
    if (!manager->QueryStatus(path, &status, &error)) break;
    if (status.checkpoint > checkpoint) {
      checkpoint = status.checkpoint;
      since = Clock::now();
    } else if (Clock::now() - since > std::chrono::milliseconds(waitHint)) {
      break;
    }
  }
  Print(env, status.Running() ? "Service Started.\n" : "\nService not started. \n");
}

void StopFlow(const FlowEnvironment& env) {
  SystemError error;
  auto manager = ServiceManager::Connect(&error);
  if (!manager) return PrintFailure(env, "OpenSCManager failed\t- ", error);
  std::string path;
  if (!manager->OpenUnit(kUnitName, &path, &error)) return PrintFailure(env, "OpenService failed -\t", error);
  if (SendStop(*manager, path)) WaitForStop(env, *manager, path, "\tstopped.\n");
}

void InstallFlow(const FlowEnvironment& env, const std::string& executable) {
  env.log.Trace("Install\n");
  // An empty executable path installs nothing and prints nothing.
  if (executable.empty()) return;
  SystemError error;
  auto manager = ServiceManager::Connect(&error);
  if (!manager) return PrintFailure(env, "OpenSCManager failed - ", error);
  bool created = WriteUnitFile(env.unitFolder, executable, &error);
  // When reload or enable fails, the new file is removed and the manager reloaded. Those cleanup
  // errors go to a separate variable, so error keeps the first failure for the printed line.
  if (created && !(manager->Reload(&error) && manager->EnableUnitFile(kUnitName, &error))) {
    // A service the manager did not take is not left half made.
    SystemError ignored;
    RemoveUnitFile(env.unitFolder, &ignored);
    manager->Reload(&ignored);
    created = false;
  }
  if (!created) return PrintFailure(env, "CreateService\tfailed - ", error);
  Print(env, std::string(kDisplayName) + " installed.\n");
  // The connection is dropped before StartFlow opens its own.
  manager.reset();
  StartFlow(env);
}

void RemoveFlow(const FlowEnvironment& env) {
  env.log.Trace("Remove\n");
  SystemError error;
  auto manager = ServiceManager::Connect(&error);
  if (!manager) return PrintFailure(env, "OpenSCManager failed\t- ", error);
  std::string path;
  if (!manager->OpenUnit(kUnitName, &path, &error)) return PrintFailure(env, "OpenService failed - ", error);
  if (SendStop(*manager, path)) WaitForStop(env, *manager, path, " stopped.\n");
  // Each step runs only if the one before it succeeded, so error holds the first failure and later
  // steps are skipped.
  const bool deleted = manager->DisableUnitFile(kUnitName, &error) && RemoveUnitFile(env.unitFolder, &error) &&
                       manager->Reload(&error);
  if (deleted) {
    Print(env, std::string(kDisplayName) + " removed.\n");
  } else {
    PrintFailure(env, "DeleteService failed - ", error);
  }
}

}  // namespace brvservice
