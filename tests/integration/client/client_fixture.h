#pragma once

#include <memory>
#include <string>
#include <vector>

#include "VexoSrv/VexoSrv_library.h"
#include "VexoSrv/VexoSrv_proxies.h"
#include "automation/client/connection.h"
#include "automation/client/event_sink.h"
#include "tests/integration/harness/integration_test.h"

namespace vexosrv::client_test {

// One event as a subscriber received it.
struct Heard {
  std::string event;
  std::vector<automation::Variant> values;
  bool operator==(const Heard&) const = default;
};

// A client of the sandbox's bus with its own connection: the Application, its event
// source, and what its subscription has heard.
struct Client {
  std::unique_ptr<automation::client::Connection> connection;
  proxy::Application application;
  std::unique_ptr<automation::client::EventSink> sink;
  std::vector<Heard> heard;

  // Subscribes to the Application's event source; the cookie it got.
  uint32_t Subscribe();
  // Delivers events until `count` have been heard or `ms` passed.
  bool WaitFor(size_t count, int ms = 5000);
  // Delivers events for `ms` (to see that nothing more arrives).
  void Pump(int ms);
  // The Application's event source as a typed proxy.
  proxy::VexoSrvCP EventSource();
  // The jack at `index` of the Application's Jacks.
  proxy::Jack JackAt(int32_t index);
};

class ClientTest : public integration::IntegrationTest {
 protected:
  // A new client attached to the Application (created on first use); Init has run
  // when `init` is set.
  std::unique_ptr<Client> Attach(bool init = true);
  // Runs vexoctl with the sandbox's environment.
  integration::RunResult Vexoctl(const std::vector<std::string>& args);
  // Starts `vexoctl watch` in the background with its output in `file`, and waits
  // until it has subscribed.
  pid_t StartWatch(const std::string& file, const std::vector<std::string>& options = {});
  // Waits until `file` contains `text`.
  bool WaitForText(const std::string& file, const std::string& text, int ms = 10000);
};

}  // namespace vexosrv::client_test
