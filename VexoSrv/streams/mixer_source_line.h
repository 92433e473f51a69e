#pragma once

#include <memory>

#include "VexoSrv/VexoSrv_defaults.h"
#include "VexoSrv/streams/mixer_line_controls.h"
#include "audio/system_mixer.h"
#include "automation/object.h"

namespace vexosrv {

// A source line of a mixer destination. Its Init succeeds whenever its control
// collection can be made: a source the mixer does not describe is still a line.
class MixerSourceLine final : public automation::Object<IMixerSourceLineDefaults> {
 public:
  explicit MixerSourceLine(std::shared_ptr<audio::SystemMixer> mixer = nullptr) : mixer_(std::move(mixer)) {}

 protected:
  automation::Status do_Init(int32_t hMixer, int32_t destLineIndex, int32_t srcLineIndex) override;

 private:
  std::shared_ptr<audio::SystemMixer> mixer_;
  automation::Ref<MixerLineControls> controls_;  // made, never filled, not reachable
};

}  // namespace vexosrv
