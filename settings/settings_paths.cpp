/*
 * Builds the three settings file locations from environment variables, using fixed defaults when a
 * variable is unset or empty.
 */
#include "settings/settings_paths.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace settings {
namespace {

std::string Env(const char* name) {
  const char* v = std::getenv(name);
  // An unset variable and an empty one both give an empty string, so callers treat them alike.
  return v ? std::string(v) : std::string();
}

std::filesystem::path HomeFolder() {
  std::string home = Env("HOME");
  if (home.empty()) {
    // Falls back to the real user's password-database entry when HOME is empty; if that fails too,
    // the result is empty and the user path becomes the relative .config.
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) home = pw->pw_dir;
  }
  return home;
}

}  // namespace

std::filesystem::path SettingsPaths::UserDatabase() {
  // A relative XDG_CONFIG_HOME is invalid and must be ignored.
  std::filesystem::path config = Env("XDG_CONFIG_HOME");
  // An empty or relative value falls back to the home folder.
  if (config.empty() || config.is_relative()) config = HomeFolder() / ".config";
  return config / "brivanor" / "user.db";
}

std::filesystem::path SettingsPaths::MachineDatabase() {
  const std::string path = Env("BRIVANOR_MACHINE_DB");
  return path.empty() ? std::filesystem::path("/etc/brivanor/machine.db") : std::filesystem::path(path);
}

std::filesystem::path SettingsPaths::OverrideFile() {
  const std::string path = Env("VEXOSRV_INI");
  return path.empty() ? std::filesystem::path("/etc/VexoSrv.ini") : std::filesystem::path(path);
}

SettingsPaths SettingsPaths::FromEnvironment() { return {UserDatabase(), MachineDatabase(), OverrideFile()}; }

}  // namespace settings
