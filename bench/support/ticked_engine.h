// The Application on the in-process simulated default board with its polling
// tick driven by the benchmark itself: a fake clock stands at tick × the polling
// period, so the schedule is the engine's own and nothing sleeps.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>

#include "VexoSrv/core/application.h"
#include "automation/ref.h"
#include "bench/hardware/bench_server.h"
#include "bench/support/tick_clock.h"

namespace bench_support {

class TickedEngine {
 public:
  static constexpr int kMaxTicks = 60;

  // `sink` hears the engine's events from the start.
  explicit TickedEngine(vexosrv::_IVexoSrvCPEvents* sink)
      : clock_(std::make_shared<TickClock>()), server_({}, clock_) {
    ok_ = server_.ok && server_.app->connectionPoint() != nullptr &&
          server_.app->connectionPoint()->AdviseSink(sink, &cookie_) == automation::S_OK;
    if (ok_) (void)server_.app->get_PollingPeriod(&periodMs_);
  }

  bool ok() const { return ok_; }
  int32_t periodMs() const { return periodMs_; }
  int64_t ticks() const { return tick_; }
  std::chrono::system_clock::time_point now() const { return clock_->now; }
  BenchServer& server() { return server_; }

  // The board installs its jacks to act on "nothing" alone; a jack senses only
  // when it configures itself or notifies for a device.
  bool SenseEverything(const automation::Ref<vexosrv::IJack>& jack) {
    return jack->put_AutoConfigure(vexosrv::jsbmAll) == automation::S_OK &&
           jack->put_Notify(vexosrv::jsbmAll) == automation::S_OK;
  }

  // One polling tick at the next tick time.
  void Tick() {
    ++tick_;
    clock_->now = std::chrono::system_clock::time_point{} + std::chrono::milliseconds(tick_ * periodMs_);
    server_.app->Tick();
  }

  std::optional<vexosrv::eJSMState> State() {
    automation::Ref<vexosrv::IJackSenseMgr> manager;
    vexosrv::eJSMState state{};
    if (server_.app->get_JackSenseMgr(&manager) != automation::S_OK || !manager ||
        manager->get_State(&state) != automation::S_OK) {
      return std::nullopt;
    }
    return state;
  }

  // Ticks at least once and until the manager is idle (at most kMaxTicks): the
  // tick sees what changed at the jacks, and a run it starts ends. False if the
  // manager never is idle.
  bool SettleIdle() {
    for (int i = 0; i < kMaxTicks; ++i) {
      Tick();
      if (State() == vexosrv::jsmIdle) return true;
    }
    return false;
  }

 private:
  std::shared_ptr<TickClock> clock_;
  BenchServer server_;
  uint32_t cookie_ = 0;
  int32_t periodMs_ = 0;
  int64_t tick_ = 0;
  bool ok_ = false;
};

}  // namespace bench_support
