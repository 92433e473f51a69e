// Speaker setups: when a speaker configuration is chosen, every jack becomes
// what the matching setup assigns it. Two jacks given the same device share
// it: the alternate-device selection says which of them takes it, and the
// other one is configured empty.
#include <algorithm>
#include <array>
#include <cstddef>

#include "VexoSrv/core/application.h"
#include "automation/status.h"

namespace vexosrv {

using automation::Ref;

namespace {

constexpr int32_t kDeviceCount = MaxJacksenseNum + 1;

bool IsDevice(int32_t value) { return value >= 0 && value < kDeviceCount; }

// The device jack `jack` takes in setup `setup`; -1 when the setup leaves it alone.
int32_t Assignment(IJack& jack, int32_t setup) {
  int32_t assigned = -1;
  if (automation::Failed(jack.get_SpkrSetupConfig(setup, &assigned))) return -1;
  return assigned;
}

}  // namespace

int32_t Application::RetaskJacksForSpeakerConfig(eSpkrConfigs config) {
  int32_t setup = -1;
  for (int32_t k = 0; k < std::min(numSpkrSetups_, kMaxSpkrSetups) && setup < 0; ++k) {
    if (spkrSetupIds_[static_cast<size_t>(k)] == config) setup = k;
  }
  if (setup < 0) return -1;
  Jacks* all = jacks();
  if (!all || all->size() == 0) return 0;

  std::array<int, kDeviceCount> holders{};
  for (const Ref<IJack>& jack : *all) {
    if (const int32_t a = Assignment(*jack, setup); IsDevice(a)) ++holders[static_cast<size_t>(a)];
  }
  const int32_t alternateChosen = alternateDeviceEnable_ & alternateDeviceSelected_;
  for (const Ref<IJack>& jack : *all) {
    const int32_t a = Assignment(*jack, setup);
    if (!IsDevice(a)) continue;
    JackSense target = static_cast<JackSense>(a);
    if (holders[static_cast<size_t>(a)] > 1) {
      const int32_t bit = 1 << a;
      JackSenseBitmaps alternates = jsbmAllOff;
      (void)jack->get_AlternateDevice(&alternates);
      const bool isAlternate = (alternates & bit) != 0;
      const bool alternateSelected = (alternateChosen & bit) != 0;
      if (isAlternate != alternateSelected) target = jsNone;
    }
    // A jack whose put fails keeps its value; the others are retasked all the same.
    (void)jack->put_Configuration(target);
  }
  return 0;
}

}  // namespace vexosrv
