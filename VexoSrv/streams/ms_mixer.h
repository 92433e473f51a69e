#pragma once

#include <cstdint>
#include <memory>

#include "VexoSrv/VexoSrv_defaults.h"
#include "VexoSrv/streams/mixer_dest_lines.h"
#include "VexoSrv/streams/streams_context.h"
#include "audio/system_mixer.h"
#include "automation/object.h"

namespace vexosrv {

// The platform's mixer for automation clients: the first mixer device's
// destination lines and their source lines as objects, and the speaker
// destination's volume as one value 0 .. 65535. The mixer comes from the
// owner's context; without one there are no mixer devices.
class MSMixer final : public automation::Object<IMSMixerDefaults> {
 public:
  explicit MSMixer(std::shared_ptr<StreamsContext> context = nullptr);
  ~MSMixer() override;

 protected:
  automation::Status do_Init() override;
  automation::Status do_SetVolumeControl(int32_t vol) override;
  automation::Status do_ReadVolumeControl(int32_t* vol) override;
  automation::Status do_get_MixerDestLines(automation::Ref<IMixerDestLines>* value) override;

 private:
  // Back to "not initialised" after the mixer was opened: closes it.
  automation::Status FailOpen(const char* text);

  std::shared_ptr<StreamsContext> context_;
  std::shared_ptr<audio::SystemMixer> mixer_;
  int32_t deviceCount_ = 0;  // also the mark that Init got far enough
  uint32_t destinations_ = 0;
  int32_t handle_ = 0;
  uint32_t volumeControl_ = 0;
  automation::Ref<MixerDestLines> destLines_;
};

}  // namespace vexosrv
