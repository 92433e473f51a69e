/*
 * Holds the jack-sense oscillator's settings and its running time. Start zeroes the count and
 * switches the tone on. TimerCallback adds elapsed milliseconds only while running. Stop switches
 * the tone off and leaves the count as it was. The tone goes either through the PC beep register
 * or through SendSenseTone, chosen by source_ at each switch, and the jack sense manager waits for
 * MsecsRunning to reach StartUpDelay before measuring.
 */
#include "VexoSrv/sensing/js_osc.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>

#include "automation/error_info.h"

namespace vexosrv {

using automation::E_INVALIDARG;
using automation::S_OK;
using automation::Status;

namespace {

template <class T>
Status Answer(T* out, T value) {
  *out = value;
  return S_OK;
}

template <class T>
Status Store(T& field, T value) {
  field = value;
  return S_OK;
}

}  // namespace

JSOsc::JSOsc(std::shared_ptr<SensingContext> context) : context_(std::move(context)) {}

Status JSOsc::do_get_Frequency(int32_t* value) { return Answer(value, frequency_); }

Status JSOsc::do_put_Frequency(int32_t value) {
  // Only the frequency is range-checked; gain, start-up delay and source are stored as given.
  if (value < kMinFrequency || value > kMaxFrequency) {
    return automation::Error(E_INVALIDARG, "Frequency " + std::to_string(value) + " is outside " +
                                               std::to_string(kMinFrequency) + ".." + std::to_string(kMaxFrequency));
  }
  frequency_ = value;
  return S_OK;
}

Status JSOsc::do_get_GainLinear(int32_t* value) { return Answer(value, gainLinear_); }
Status JSOsc::do_put_GainLinear(int32_t value) { return Store(gainLinear_, value); }

void JSOsc::SwitchTone(bool on) {
  // Without a context the state still changes but no tone is switched.
  if (!context_) return;
  // On the SendSenseTone path the frequency is read only when the tone is switched, so a value set
  // while running takes effect at the next Start.
  if (source_ == jsoscDigPCBeep) {
    context_->WriteField(0, ac97regPCBeep, on ? kPCBeepOn : kPCBeepMuted, 0, 15);
  } else {
    (void)context_->SendSenseTone(on, static_cast<uint32_t>(frequency_));
  }
}

Status JSOsc::do_Start() {
  // A second Start neither restarts the count nor asks for the tone again.
  if (state_ != jsosStopped) return S_OK;
  msecsRunning_ = 0;
  SwitchTone(true);
  state_ = jsosRunning;
  return S_OK;
}

Status JSOsc::do_Stop() {
  if (state_ == jsosStopped) return S_OK;
  SwitchTone(false);
  state_ = jsosStopped;
  return S_OK;
}

Status JSOsc::do_TimerCallback(int32_t nMsecs) {
  // Any client may call this with any number: the count stops at the ends of its
  // range instead of overflowing.
  if (state_ == jsosRunning) {
    // Example: 2147483000 plus 1000 sums to 2147484000 in 64 bits and is clamped to 2147483647; a
    // negative argument can lower the count.
    const int64_t sum = int64_t{msecsRunning_} + nMsecs;
    msecsRunning_ = static_cast<int32_t>(
        std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
  }
  return S_OK;
}

Status JSOsc::do_get_MsecsRunning(int32_t* value) { return Answer(value, msecsRunning_); }
Status JSOsc::do_get_State(eJSOscState* value) { return Answer(value, state_); }
Status JSOsc::do_get_StartUpDelay(int32_t* value) { return Answer(value, startUpDelay_); }
Status JSOsc::do_put_StartUpDelay(int32_t value) { return Store(startUpDelay_, value); }
Status JSOsc::do_get_JSOscSource(eJSOscSource* value) { return Answer(value, source_); }
Status JSOsc::do_put_JSOscSource(eJSOscSource value) { return Store(source_, value); }

}  // namespace vexosrv
