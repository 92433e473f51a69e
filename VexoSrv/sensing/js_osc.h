#pragma once

#include <cstdint>
#include <memory>

#include "VexoSrv/VexoSrv_defaults.h"
#include "VexoSrv/sensing/sensing_context.h"
#include "automation/object.h"

namespace vexosrv {

// The sense oscillator: the switch for the tone that impedance sensing needs on
// a jack, either requested from the driver or played by the codec's digital PC
// beep, and the clock that tells the sense manager when the tone has settled.
// Start and Stop always succeed; a driver or register failure only means that
// no tone plays, and the time still runs.
class JSOsc final : public automation::Object<IJSOscDefaults> {
 public:
  explicit JSOsc(std::shared_ptr<SensingContext> context);

  // The accepted tone frequencies, in Hz.
  static constexpr int32_t kMinFrequency = 20;
  static constexpr int32_t kMaxFrequency = 24000;
  // The PC-beep register's values: beep on at the sense frequency, and muted.
  static constexpr uint32_t kPCBeepOn = 0x20C2;
  static constexpr uint32_t kPCBeepMuted = 0x801E;

 protected:
  automation::Status do_get_Frequency(int32_t* value) override;
  automation::Status do_put_Frequency(int32_t value) override;
  automation::Status do_get_GainLinear(int32_t* value) override;
  automation::Status do_put_GainLinear(int32_t value) override;
  automation::Status do_Start() override;
  automation::Status do_Stop() override;
  automation::Status do_TimerCallback(int32_t nMsecs) override;
  automation::Status do_get_MsecsRunning(int32_t* value) override;
  automation::Status do_get_State(eJSOscState* value) override;
  automation::Status do_get_StartUpDelay(int32_t* value) override;
  automation::Status do_put_StartUpDelay(int32_t value) override;
  automation::Status do_get_JSOscSource(eJSOscSource* value) override;
  automation::Status do_put_JSOscSource(eJSOscSource value) override;

 private:
  // Turns the tone of the current source on or off; failures are the driver's.
  void SwitchTone(bool on);

  std::shared_ptr<SensingContext> context_;
  eJSOscSource source_ = jsoscSkpi;
  int32_t startUpDelay_ = 100;
  eJSOscState state_ = jsosStopped;
  int32_t msecsRunning_ = 0;
  int32_t gainLinear_ = 0;
  int32_t frequency_ = 16000;
};

}  // namespace vexosrv
