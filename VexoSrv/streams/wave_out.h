#pragma once

#include <memory>

#include "VexoSrv/VexoSrv_defaults.h"
#include "VexoSrv/streams/answer.h"
#include "VexoSrv/streams/streams_context.h"
#include "audio/wave_output.h"
#include "automation/object.h"

namespace vexosrv {

// Wave output: four blocks in flight on one output device of the owner's sound
// service, refilled by the connected oscillator (see Osc::ConnectTo). The
// members forward to audio::WaveOutput, whose refills run on the stream's own
// thread.
class WaveOut final : public automation::Object<IWaveOutDefaults> {
 public:
  // Without a context, or with one that has no sound service, there are no
  // devices: Preroll works once connected, Start reports the device.
  explicit WaveOut(const std::shared_ptr<StreamsContext>& context = nullptr);

  audio::WaveOutput& output() { return output_; }

 protected:
  automation::Status do_Preroll() override { return output_.Preroll(); }
  automation::Status do_Start() override { return output_.Start(); }
  automation::Status do_Pause() override { return output_.Pause(); }
  automation::Status do_Resume() override { return output_.Resume(); }
  automation::Status do_Stop() override { return output_.Stop(); }
  automation::Status do_get_SampleRate(float* value) override { return Answer(value, output_.SampleRate()); }
  automation::Status do_put_SampleRate(float value) override { return Set(&audio::WaveOutput::SetSampleRate, value); }
  automation::Status do_get_BitsPerSample(int16_t* value) override { return Answer(value, output_.BitsPerSample()); }
  automation::Status do_put_BitsPerSample(int16_t value) override {
    return Set(&audio::WaveOutput::SetBitsPerSample, value);
  }
  automation::Status do_get_NumChannels(int16_t* value) override { return Answer(value, output_.NumChannels()); }
  automation::Status do_put_NumChannels(int16_t value) override {
    return Set(&audio::WaveOutput::SetNumChannels, value);
  }
  automation::Status do_get_Duration(float* value) override { return Answer(value, output_.Duration()); }
  automation::Status do_put_Duration(float value) override { return Set(&audio::WaveOutput::SetDuration, value); }
  automation::Status do_get_TotalSamples(int32_t* value) override { return Answer(value, output_.TotalSamples()); }
  automation::Status do_put_TotalSamples(int32_t value) override {
    return Set(&audio::WaveOutput::SetTotalSamples, value);
  }
  automation::Status do_get_DeviceID(int32_t* value) override { return Answer(value, output_.DeviceID()); }
  automation::Status do_put_DeviceID(int32_t value) override { return output_.SetDeviceID(value); }

 private:
  // A stream field: stored, taking effect at the next open.
  template <class T>
  automation::Status Set(void (audio::WaveOutput::*set)(T), T value) {
    (output_.*set)(value);
    return automation::S_OK;
  }

  audio::WaveOutput output_;
};

}  // namespace vexosrv
