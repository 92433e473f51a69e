#include "kreq/detached_process.h"

#include <fcntl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

namespace kreq {

namespace {

// Everything above the standard streams is closed; what cannot be closed in one
// call is closed one by one.
void CloseOtherDescriptors(int keep) {
  const long last = ::sysconf(_SC_OPEN_MAX);
  for (int fd = 3; fd < (last > 0 && last < 65536 ? last : 65536); ++fd) {
    if (fd != keep) ::close(fd);
  }
}

[[noreturn]] void Report(int pipe, int error) {
  (void)!::write(pipe, &error, sizeof error);
  ::_exit(127);
}

}  // namespace

int StartDetached(const std::vector<std::string>& argv) {
  if (argv.empty() || argv[0].empty()) return ENOENT;
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);

  // The grandchild writes errno here if its exec fails; a successful exec closes it.
  int report[2];
  if (::pipe2(report, O_CLOEXEC) != 0) return errno;
  const pid_t child = ::fork();
  if (child < 0) {
    const int error = errno;
    ::close(report[0]);
    ::close(report[1]);
    return error;
  }
  if (child == 0) {
    // Only async-signal-safe calls from here on.
    ::close(report[0]);
    if (::setsid() < 0) Report(report[1], errno);
    const pid_t grandchild = ::fork();
    if (grandchild < 0) Report(report[1], errno);
    if (grandchild > 0) ::_exit(0);
    const int null = ::open("/dev/null", O_RDWR);
    if (null < 0) Report(report[1], errno);
    if (::dup2(null, 0) < 0 || ::dup2(null, 1) < 0 || ::dup2(null, 2) < 0) Report(report[1], errno);
    CloseOtherDescriptors(report[1]);
    ::execv(args[0], args.data());
    Report(report[1], errno);
  }
  ::close(report[1]);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  int error = 0;
  ssize_t got = 0;
  do {
    got = ::read(report[0], &error, sizeof error);
  } while (got < 0 && errno == EINTR);
  ::close(report[0]);
  if (got == static_cast<ssize_t>(sizeof error)) return error;
  return 0;
}

}  // namespace kreq
