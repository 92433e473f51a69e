// A small owner for jacks without an Application: the hardware test context
// with the owner's sensing switches, polling period, dock, text settings and
// the traces it was given.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "VexoSrv/sensing/sensing_context.h"
#include "tests/VexoSrv/hardware/test_hardware_context.h"

namespace vexosrv::testing {

class TestSensingContext final : public TestHardwareContextOf<SensingContext> {
 public:
  using TestHardwareContextOf<SensingContext>::TestHardwareContextOf;

  // --- StreamsContext ---
  void Trace(int32_t, const char* format, int32_t, int32_t, int32_t) override { traces.emplace_back(format); }
  // --- SensingContext ---
  bool AutoConfigOn() override { return autoConfig; }
  bool NotifyOn() override { return notify; }
  int32_t PollingPeriod() override { return pollingPeriod; }
  bool DockPresent() override { return dockPresent; }
  bool ReadDockPresent(int32_t* present) override {
    *present = dockPresent ? 1 : 0;
    return dockReadable;
  }
  DockType DockKind() override { return dockType; }
  int SendSenseTone(bool on, uint32_t frequencyHz) override {
    senseTones.emplace_back(on, frequencyHz);
    return senseToneError;
  }
  bool ReadSettingText(RegistrySelect, std::string_view key, std::string_view name, int32_t maxBytes,
                       std::string* text) override {
    const auto found = texts.find({std::string(key), std::string(name)});
    // Like the store: the text with its terminating NUL must fit.
    if (found == texts.end() || static_cast<int32_t>(found->second.size()) + 1 > maxBytes) return false;
    *text = found->second;
    return true;
  }
  // Jacks play no sound of their own.
  std::shared_ptr<audio::WaveOutBackend> AudioBackend() override { return nullptr; }
  void SendJackChange(int16_t codecIndex, int16_t jackIndex, JackSense device) override {
    jackChanges.emplace_back(codecIndex, jackIndex, device);
  }
  automation::Ref<IOsc> Osc() override { return osc; }
  automation::Ref<IWaveOut> WaveOut() override { return waveOut; }
  automation::Ref<IJSOsc> JSOsc() override { return jsOsc; }

  bool autoConfig = true;
  bool notify = true;
  int32_t pollingPeriod = 333;
  bool dockPresent = false;
  bool dockReadable = true;
  DockType dockType = dockNone;
  int senseToneError = 0;
  std::vector<std::pair<bool, uint32_t>> senseTones;
  std::vector<std::tuple<int16_t, int16_t, JackSense>> jackChanges;
  std::map<std::pair<std::string, std::string>, std::string> texts;
  std::vector<std::string> traces;

  // The owner's sense oscillator and tone objects; none unless a test gives
  // them. An oscillator holds this context: reset it to let both go.
  automation::Ref<IOsc> osc;
  automation::Ref<IWaveOut> waveOut;
  automation::Ref<IJSOsc> jsOsc;
};

}  // namespace vexosrv::testing
