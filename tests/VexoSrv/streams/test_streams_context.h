// An owner for the stream objects without an Application: a sound service of
// the test's choosing, and no hardware (reads 0, writes nothing, no settings);
// a mixer and a driver for plug-in blocks when the test gives them.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <utility>

#include "VexoSrv/streams/streams_context.h"
#include "audio/system_mixer.h"
#include "audio/wave_out_backend.h"

namespace vexosrv::testing {

class TestStreamsContext final : public StreamsContext {
 public:
  explicit TestStreamsContext(std::shared_ptr<audio::WaveOutBackend> audio) : audio_(std::move(audio)) {}

  // --- HardwareContext ---
  bool HasOwner() const override { return true; }
  uint16_t ReadField(int, uint32_t, int, int) override { return 0; }
  void WriteField(int, uint32_t, uint32_t, int, int) override {}
  int ReadBiosWord(uint16_t* word) override {
    *word = 0;
    return 0;
  }
  automation::Ref<ICodec> CodecByIndex(int) override { return {}; }
  automation::Ref<IJacks> Jacks() override { return {}; }
  int JackKeyNumber(int position) override { return position; }
  int32_t ReadSetting(RegistrySelect, std::string_view, std::string_view, bool* missing) override {
    if (missing != nullptr) *missing = true;
    return -1;
  }
  int32_t WriteSetting(RegistrySelect, std::string_view, std::string_view, int32_t) override { return -1; }
  automation::Status TriggerPolicy(ePolicyTriggers, int32_t, int32_t) override { return automation::E_UNEXPECTED; }
  bool DigitalModel() override { return true; }
  void SendAlert(eAlertType, int32_t, int32_t) override {}
  // --- StreamsContext ---
  void Trace(int32_t, const char*, int32_t, int32_t, int32_t) override {}
  std::shared_ptr<audio::WaveOutBackend> AudioBackend() override { return audio_; }
  std::shared_ptr<audio::SystemMixer> Mixer() override { return mixer; }
  int PluginControls(uint32_t code, std::array<uint8_t, 16>* block) override {
    return pluginControls ? pluginControls(code, block) : -1;
  }

  // The test's mixer (none by default) and driver (none by default).
  std::shared_ptr<audio::SystemMixer> mixer;
  std::function<int(uint32_t, std::array<uint8_t, 16>*)> pluginControls;

 private:
  std::shared_ptr<audio::WaveOutBackend> audio_;
};

}  // namespace vexosrv::testing
