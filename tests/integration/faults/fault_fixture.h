// What the fault tests share: a sandbox with the simulated codec and the server
// started so that the test knows their process ids (to stop, kill or signal
// them), a client that listens to the server's events, and direct access to the
// user's settings file.
#pragma once

#include <sys/types.h>

#include <QDBusObjectPath>
#include <QString>
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "settings/sqlite_connection.h"
#include "tests/integration/harness/integration_test.h"

namespace integration::faults {

inline const QString kRoot = QStringLiteral("/com/brivanor/VexoSrv");
inline const QString kApplication = QStringLiteral("/com/brivanor/VexoSrv/Application");

// Status codes as clients see them on the wire.
constexpr int32_t kSettingsFailed = static_cast<int32_t>(0x800300FDu);  // STG_E_UNKNOWN
constexpr int32_t kDriverTerminated = 1;
constexpr int32_t kDriverRestarted = 2;

// How long a test waits for a reply before it counts the server as not answering.
// Every fault here is answered within a fraction of it; a server that hangs (or
// waits seconds on a lock) is not.
constexpr int kAnswerMs = 3000;

QString PathOf(const MemberReply& reply);
QVariant ObjectArg(const QString& path);
QVariant Short(int value);

class FaultTest : public IntegrationTest {
 protected:
  // Installs the default board and starts the simulated codec; its pid.
  pid_t StartDriver();
  // Starts the simulated codec again (after it was killed) and waits until it serves.
  pid_t RestartDriver();
  // Starts `VexoSrv -Service` (after `prefix`, a command that runs it) with its
  // output in server.log and waits until it owns the bus name; its pid.
  pid_t StartServer(const std::vector<std::string>& prefix = {});
  std::string ServerLog() const;
  // Waits for our child `pid` to end; its exit status as waitpid gives it, or -1
  // when it did not end in time.
  static int WaitForChild(pid_t pid, std::chrono::milliseconds timeout);

  // A client with the Application created and initialised, recording the events
  // of a subscription to the Application's event source.
  std::unique_ptr<BusClient> AttachAndListen();
  // The "Terminated" reasons `client` has received, in order.
  static std::vector<int32_t> Terminations(const BusClient& client);

  std::filesystem::path UserDb() const;
  // A number as the user's settings file holds it now (below Software\Brivanor),
  // or nothing.
  std::optional<int32_t> StoredNumber(const std::string& key, const std::string& name) const;
};

// Another program in the middle of a write to a settings file: a connection of
// its own holding the file's write lock until Release().
class LockHolder {
 public:
  explicit LockHolder(const std::filesystem::path& file);
  void Release();

 private:
  settings::SqliteConnection db_;
};

}  // namespace integration::faults
