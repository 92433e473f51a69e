#pragma once

#include <sys/types.h>

#include <QString>
#include <string>

#include "tests/fuzz/fuzz_options.h"
#include "tests/integration/harness/bus_sandbox.h"

namespace fuzz {

// The server a run attacks: a sandbox of its own (settings, device directory, private
// session bus), the simulated codec, and `VexoSrv -Service` of this build started
// directly so that its process id and output (sanitizer reports included) are ours.
// Everything ends with the object.
class ServerUnderTest {
 public:
  explicit ServerUnderTest(const FuzzOptions& options);  // throws std::runtime_error
  ServerUnderTest(const ServerUnderTest&) = delete;
  ServerUnderTest& operator=(const ServerUnderTest&) = delete;

  QString busAddress() const { return QString::fromStdString(sandbox_.busAddress()); }
  pid_t pid() const { return pid_; }
  // False once the process has ended (its status is then kept).
  bool Alive();
  std::string Log() const;
  // Ends the server with SIGTERM and waits for it (the leak check runs as it exits).
  // Describes how it ended; false unless it ended by itself with status 0.
  bool Stop(std::string* how);
  // How the process ended, once it has.
  std::string Ending() const;

 private:
  integration::BusSandbox sandbox_;
  pid_t pid_ = 0;
  bool ended_ = false;
  int status_ = 0;
};

}  // namespace fuzz
