// An equalizer change end to end: a client's SetEqGain over the private bus to
// the engine (activated from the build tree), which pauses 6 ms, sends the band
// table to the simulator process and saves the user's settings, until the reply.
// GetEqGain is the same trip with a fetch before the send.
//
// Goal: the 6 ms pause plus a few milliseconds at most for the bus, the driver
// exchange and the settings transaction.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <memory>
#include <string>

#include "VexoSrv/VexoSrv_library.h"
#include "VexoSrv/VexoSrv_proxies.h"
#include "automation/client/connection.h"
#include "tests/integration/harness/bus_sandbox.h"

namespace {

struct World {
  std::unique_ptr<integration::BusSandbox> sandbox;
  std::unique_ptr<automation::client::Connection> connection;
  vexosrv::proxy::Application application;
  vexosrv::proxy::EQ eq;
  bool ok = false;

  World() {
    // Qt's bus connections want an application object.
    static int argc = 1;
    static char name[] = "controls-bench";
    static char* argv[] = {name, nullptr};
    if (QCoreApplication::instance() == nullptr) new QCoreApplication(argc, argv);
    sandbox = std::make_unique<integration::BusSandbox>();
    sandbox->InstallBoard();
    sandbox->StartSimulator();
    sandbox->StartBus();
    std::string error;
    connection = automation::client::Connection::OpenAddress(vexosrv::kTypeLibrary, sandbox->busAddress(), &error);
    if (!connection) return;
    automation::Ref<automation::client::RemoteObject> object;
    std::string description;
    if (connection->AttachApplication(&object, &description) != automation::S_OK) return;
    application = vexosrv::proxy::Application(object);
    ok = application.Init() == automation::S_OK && application.get_EQ(&eq) == automation::S_OK;
  }
};

World& TheWorld() {
  static World world;
  return world;
}

void BM_SetEqGainOverTheBus(benchmark::State& state) {
  World& world = TheWorld();
  if (!world.ok) {
    state.SkipWithError("the engine did not come up");
    return;
  }
  double gain = 0.0;
  for (auto _ : state) {
    gain = gain > 5.0 ? 0.0 : gain + 0.5;
    if (world.eq.SetEqGain(3, 0, gain) != automation::S_OK) {
      state.SkipWithError("SetEqGain failed");
      return;
    }
  }
}
BENCHMARK(BM_SetEqGainOverTheBus)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_GetEqGainOverTheBus(benchmark::State& state) {
  World& world = TheWorld();
  if (!world.ok) {
    state.SkipWithError("the engine did not come up");
    return;
  }
  double gain = 0.0;
  for (auto _ : state) {
    if (world.eq.GetEqGain(3, 0, &gain) != automation::S_OK) {
      state.SkipWithError("GetEqGain failed");
      return;
    }
  }
}
BENCHMARK(BM_GetEqGainOverTheBus)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
