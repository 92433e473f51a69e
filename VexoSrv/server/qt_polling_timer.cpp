/*
 * Wraps a QTimer that calls the tick function, and reports period changes as errno-style codes.
 */
#include "VexoSrv/server/qt_polling_timer.h"

#include <cerrno>

namespace vexosrv {

QtPollingTimer::QtPollingTimer(std::function<void()> onTick) {
  timer_.setTimerType(Qt::PreciseTimer);
  QObject::connect(&timer_, &QTimer::timeout, this, std::move(onTick));
}

int QtPollingTimer::SetPeriod(int32_t ms) {
  // Stopping first means every call restarts the countdown, and 0 leaves the timer stopped.
  timer_.stop();
  if (ms == 0) return 0;
  if (ms < 0) return EINVAL;
  timer_.start(ms);
  return timer_.isActive() ? 0 : EAGAIN;
}

}  // namespace vexosrv
