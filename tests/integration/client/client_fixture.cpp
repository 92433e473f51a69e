/*
 * Implements the client helpers and the ClientTest fixture. Attach opens a connection to the
 * sandbox's bus, attaches the Application and optionally runs Init. Subscribe registers a sink on
 * the Application's event source whose callback appends each event to heard, and WaitFor and Pump
 * run the connection's event processing so those callbacks fire. Failures are recorded as
 * non-fatal expectations, and the helpers then return an empty result instead of stopping the
 * test.
 */
#include "tests/integration/client/client_fixture.h"

#include <chrono>
#include <thread>

#include "automation/error_info.h"

namespace vexosrv::client_test {

using automation::Status;

uint32_t Client::Subscribe() {
  // An earlier subscription goes first, so its unsubscribing cannot hit the new one.
  sink.reset();
  // Without a source, Subscribe returns 0 and leaves sink empty.
  proxy::VexoSrvCP source = EventSource();
  EXPECT_TRUE(source) << "no event source";
  if (!source) return 0;
  Status status = automation::S_OK;
  std::string description;
  sink = automation::client::EventSink::Advise(
      source.object(), "_IVexoSrvCPEvents",
      [this](std::string_view event, const std::vector<automation::Variant>& values) {
        heard.push_back({std::string(event), values});
      },
      &status, &description);
  EXPECT_EQ(status, automation::S_OK) << description;
  // A cookie of 0 means no sink; the tests expect real cookies to start at 1.
  return sink ? sink->cookie() : 0;
}

bool Client::WaitFor(size_t count, int ms) {
  // The count is the total heard so far, not the number of new events since this call.
  return connection->ProcessEvents(ms, [&] { return heard.size() >= count; });
}

void Client::Pump(int ms) { connection->ProcessEvents(ms); }

proxy::VexoSrvCP Client::EventSource() {
  proxy::VexoSrvCP source;
  EXPECT_EQ(application.get_VexoSrvCP(&source), automation::S_OK);
  return source;
}

proxy::Jack Client::JackAt(int32_t index) {
  proxy::Jacks jacks;
  EXPECT_EQ(application.get_Jacks(&jacks), automation::S_OK);
  proxy::Jack jack;
  EXPECT_EQ(jacks.Item(index, &jack), automation::S_OK);
  return jack;
}

std::unique_ptr<Client> ClientTest::Attach(bool init) {
  auto client = std::make_unique<Client>();
  std::string error;
  client->connection = automation::client::Connection::OpenAddress(
      kTypeLibrary, sandbox_->busAddress(), &error);
  EXPECT_NE(client->connection, nullptr) << error;
  // Without a connection the client is returned with an empty application.
  if (client->connection == nullptr) return client;
  automation::Ref<automation::client::RemoteObject> object;
  std::string description;
  EXPECT_EQ(client->connection->AttachApplication(&object, &description), automation::S_OK)
      << description;
  client->application = proxy::Application(object);
  // Init is skipped when attaching failed, since the application proxy is empty then.
  if (init && client->application) {
    EXPECT_EQ(client->application.Init(), automation::S_OK) << automation::TakeErrorInfo();
  }
  return client;
}

integration::RunResult ClientTest::Vexoctl(const std::vector<std::string>& args) {
  // vexoctl is placed before the given arguments as the program name.
  std::vector<std::string> argv{"vexoctl"};
  argv.insert(argv.end(), args.begin(), args.end());
  return sandbox_->Run(argv);
}

pid_t ClientTest::StartWatch(const std::string& file, const std::vector<std::string>& options) {
  std::vector<std::string> argv{"vexoctl", "watch"};
  argv.insert(argv.end(), options.begin(), options.end());
  const pid_t pid = sandbox_->Spawn(argv, file);
  // Tests send events right after StartWatch returns, so this waits for the subscribed line. On a
  // timeout, the file's contents go into the failure message.
  EXPECT_TRUE(WaitForText(file, "vexoctl: watching the events")) << integration::BusSandbox::ReadFile(file);
  return pid;
}

bool ClientTest::WaitForText(const std::string& file, const std::string& text, int ms) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < deadline) {
    // The whole file is read again every 10 ms, so text already present before the call matches at
    // once.
    if (integration::BusSandbox::ReadFile(file).find(text) != std::string::npos) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

}  // namespace vexosrv::client_test
