#pragma once

#include <memory>

#include "VexoSrv/VexoSrv_defaults.h"
#include "VexoSrv/streams/mixer_line_controls.h"
#include "VexoSrv/streams/mixer_source_lines.h"
#include "audio/system_mixer.h"
#include "automation/object.h"

namespace vexosrv {

// A destination line of the mixer and the source lines that feed it. Made by
// MSMixer on its mixer; one made on its own has no mixer and its Init fails.
class MixerDestLine final : public automation::Object<IMixerDestLineDefaults> {
 public:
  explicit MixerDestLine(std::shared_ptr<audio::SystemMixer> mixer = nullptr) : mixer_(std::move(mixer)) {}

 protected:
  automation::Status do_Init(int32_t hMixer, int32_t destLineIndex) override;
  automation::Status do_get_MixerSourceLines(automation::Ref<IMixerSourceLines>* value) override;

 private:
  std::shared_ptr<audio::SystemMixer> mixer_;
  automation::Ref<MixerSourceLines> sourceLines_;
  automation::Ref<MixerLineControls> controls_;  // made, never filled
};

}  // namespace vexosrv
