/*
 * Makes and removes the service's unit file in the user's unit folder. UserUnitFolder picks the
 * folder. UnitText fills the template's ExecStart mark with the quoted program path. WriteUnitFile
 * creates the folder and writes a new file. RunningExecutable reads the program's own path from
 * /proc.
 */
#include "brvservice/unit_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <system_error>

#include "brvservice/unit_template.h"

namespace brvservice {

std::filesystem::path UserUnitFolder() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  // Only an absolute XDG_CONFIG_HOME counts; a relative one falls back to HOME.
  if (config != nullptr && *config == '/') return std::filesystem::path(config) / "systemd" / "user";
  const char* home = std::getenv("HOME");
  return std::filesystem::path(home != nullptr ? home : "") / ".config" / "systemd" / "user";
}

std::string UnitText(const std::string& executable) {
  // The manager reads "%" as a specifier and splits the line at blanks.
  std::string quoted = "\"";
  for (char c : executable) {
    // A path such as /opt/a%b "x" becomes "/opt/a%%b \"x\"", with the outer quotes added.
    if (c == '%') quoted += "%%";
    else if (c == '"' || c == '\\') quoted += std::string("\\") + c;
    else quoted += c;
  }
  quoted += '"';
  std::string text = kUnitTemplate;
  const std::string mark = "@EXEC_START@";
  text.replace(text.find(mark), mark.size(), quoted);
  return text;
}

bool WriteUnitFile(const std::filesystem::path& folder, const std::string& executable, SystemError* error) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) {
    *error = SystemError{ec.value(), ""};
    return false;
  }
  const std::string file = (folder / kUnitName).string();
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) {
    *error = SystemError{errno, ""};
    return false;
  }
  const std::string text = UnitText(executable);
  const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  // errno is saved before close can change it. On a failed write or close, the partial file is
  // unlinked.
  const int writeError = errno;
  if (::close(fd) != 0 || !written) {
    *error = SystemError{written ? errno : writeError, ""};
    ::unlink(file.c_str());
    return false;
  }
  return true;
}

bool RemoveUnitFile(const std::filesystem::path& folder, SystemError* error) {
  if (::unlink((folder / kUnitName).c_str()) == 0) return true;
  *error = SystemError{errno, ""};
  return false;
}

std::string RunningExecutable() {
  char path[1025];
  const ssize_t length = ::readlink("/proc/self/exe", path, 1024);
  // A result of 1024 bytes or more may be cut, so it gives an empty path, as a failed read does.
  if (length <= 0 || length >= 1024) return "";
  return std::string(path, static_cast<size_t>(length));
}

}  // namespace brvservice
