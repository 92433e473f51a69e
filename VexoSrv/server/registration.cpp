/*
 * Registers the server for session-bus activation by writing a service file, plus one description
 * per interface, under a dbus-1 data directory, and removes those files again on unregistration.
 * Each file is written to a temporary file and then renamed into place. Each failure is printed to
 * standard error and returned as an errno-style value.
 */
#include "VexoSrv/server/registration.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <system_error>

namespace vexosrv {

namespace fs = std::filesystem;

namespace {

std::string ServiceFile(const Registration& reg) {
  return reg.dbusDataDir + "/services/" + reg.busName + ".service";
}

std::string InterfaceFile(const Registration& reg, std::string_view name) {
  return reg.dbusDataDir + "/interfaces/" + reg.busName + "." + std::string(name) + ".xml";
}

int WriteFile(const std::string& path, std::string_view text) {
  const std::string temp = path + ".tmp";
  {
    // Truncation overwrites any .tmp file left over from an earlier run.
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out << text;
    out.flush();
    if (!out) {
      // A failed stream need not set errno; in that case EIO is returned.
      const int error = errno != 0 ? errno : EIO;
      std::cerr << "VexoSrv: cannot write " << temp << ": " << std::strerror(error) << "\n";
      return error;
    }
  }
  std::error_code ec;
  // The rename replaces an existing file in one step, so a reader sees either the old file or the
  // complete new one.
  fs::rename(temp, path, ec);
  if (ec) {
    std::cerr << "VexoSrv: cannot write " << path << ": " << ec.message() << "\n";
    return ec.value();
  }
  return 0;
}

int Remove(const std::string& path) {
  std::error_code ec;
  fs::remove(path, ec);
  if (ec) {
    std::cerr << "VexoSrv: cannot remove " << path << ": " << ec.message() << "\n";
    return ec.value();
  }
  return 0;
}

}  // namespace

std::string UserDbusDataDir() {
  const char* dataHome = std::getenv("XDG_DATA_HOME");
  // Only an absolute XDG_DATA_HOME is used; a relative one falls back to HOME. With HOME unset as
  // well, the result is "/.local/share/dbus-1" at the root.
  if (dataHome != nullptr && dataHome[0] == '/') return std::string(dataHome) + "/dbus-1";
  const char* home = std::getenv("HOME");
  return std::string(home != nullptr ? home : "") + "/.local/share/dbus-1";
}

std::string ExecLine(const std::string& path) {
  bool plain = true;
  for (char c : path) {
    // Plain characters are letters, digits and / . _ - +; an empty path also counts as plain and
    // comes back empty.
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '/' || c == '.' || c == '_' || c == '-' || c == '+')) {
      plain = false;
    }
  }
  if (plain) return path;
  std::string quoted = "'";
  for (char c : path) {
    if (c == '\'') {
      // Each single quote closes the quoting, adds an escaped quote and reopens: a'b becomes
      // 'a'\''b', and "/opt/my app" becomes '/opt/my app'.
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

int RegisterServer(const Registration& reg) {
  std::error_code ec;
  // Both subdirectories exist before any file is written; directories that already exist are not
  // errors.
  for (const char* sub : {"/services", "/interfaces"}) {
    fs::create_directories(reg.dbusDataDir + sub, ec);
    if (ec) {
      std::cerr << "VexoSrv: cannot create " << reg.dbusDataDir << sub << ": " << ec.message() << "\n";
      return ec.value();
    }
  }
  const std::string service =
      "[D-BUS Service]\nName=" + reg.busName + "\nExec=" + ExecLine(reg.executable) + "\n";
  // The first failed write stops registration, and files already written stay in place.
  if (int error = WriteFile(ServiceFile(reg), service)) return error;
  for (const automation::InterfaceXml& entry : reg.interfaces) {
    if (int error = WriteFile(InterfaceFile(reg, entry.interfaceName), entry.xml)) return error;
  }
  return 0;
}

int UnregisterServer(const Registration& reg) {
  // Every file is tried even after a failure, and the first error is the one returned.
  int result = Remove(ServiceFile(reg));
  for (const automation::InterfaceXml& entry : reg.interfaces) {
    if (int error = Remove(InterfaceFile(reg, entry.interfaceName)); error != 0 && result == 0) result = error;
  }
  return result;
}

}  // namespace vexosrv
