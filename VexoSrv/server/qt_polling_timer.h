#pragma once

#include <QObject>
#include <QTimer>
#include <functional>

#include "VexoSrv/core/polling_timer.h"

namespace vexosrv {

// The process's polling timer on the main thread's event loop, so ticks and client
// calls never run at the same time.
class QtPollingTimer final : public QObject, public PollingTimer {
 public:
  explicit QtPollingTimer(std::function<void()> onTick);
  ~QtPollingTimer() override = default;

  int SetPeriod(int32_t ms) override;
  int32_t period() const { return timer_.isActive() ? timer_.interval() : 0; }

 private:
  QTimer timer_;
};

}  // namespace vexosrv
