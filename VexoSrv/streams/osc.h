#pragma once

#include "VexoSrv/VexoSrv_defaults.h"
#include "VexoSrv/streams/answer.h"
#include "VexoSrv/streams/wave_out.h"
#include "audio/oscillator.h"
#include "automation/object.h"
#include "automation/ref.h"

namespace vexosrv {

// The test-tone oscillator: a sine or square tone written straight into the
// connected wave output's blocks. The members forward to audio::Oscillator.
// Destroying it stops the connected output.
class Osc final : public automation::Object<IOscDefaults> {
 public:
  // Makes this oscillator the fill routine of `output`, reads its stream fields
  // and frame counter from then on, and prerolls it; the preroll's result does
  // not matter. An output this oscillator fed before gets no more samples from it.
  void ConnectTo(WaveOut& output);
  // The output connected last, or null.
  WaveOut* connectedOutput() const { return output_.get(); }

 protected:
  automation::Status do_get_Frequency(float* value) override { return Answer(value, oscillator_.Frequency()); }
  automation::Status do_put_Frequency(float value) override { return Set(&audio::Oscillator::SetFrequency, value); }
  automation::Status do_get_Amplitude(float* value) override { return Answer(value, oscillator_.Amplitude()); }
  automation::Status do_put_Amplitude(float value) override { return Set(&audio::Oscillator::SetAmplitude, value); }
  automation::Status do_get_Pan(float* value) override { return Answer(value, oscillator_.Pan()); }
  automation::Status do_put_Pan(float value) override { return Set(&audio::Oscillator::SetPan, value); }
  automation::Status do_get_WaveForm(WaveForm* value) override { return Answer(value, oscillator_.WaveForm()); }
  automation::Status do_put_WaveForm(WaveForm value) override {
    return Set(&audio::Oscillator::SetWaveForm, static_cast<int32_t>(value));
  }
  automation::Status do_RampToZero(int32_t* state) override { return Answer(state, oscillator_.RampToZero()); }
  automation::Status do_ResumeFromZero(int32_t* state) override { return Answer(state, oscillator_.ResumeFromZero()); }
  automation::Status do_EnableSkpiOsc(int32_t) override { return automation::S_OK; }

 private:
  // A property: stored, used from the next block on.
  template <class T>
  automation::Status Set(void (audio::Oscillator::*set)(T), T value) {
    (oscillator_.*set)(value);
    return automation::S_OK;
  }

  // Kept alive as long as the oscillator is linked to it. Declared before the
  // oscillator, which is destroyed first and stops the output on its way.
  automation::Ref<WaveOut> output_;
  audio::Oscillator oscillator_;
};

}  // namespace vexosrv
