#pragma once

#include <cstdint>
#include <memory>

#include "VexoSrv/VexoSrv_defaults.h"
#include "VexoSrv/sensing/sensing_context.h"
#include "automation/object.h"

namespace vexosrv {

// Which speaker configuration the plugged jacks form now, as one word: an
// eSpkrConfigs value in the low byte and, from bit 8 on, six bits of flags per
// speaker position (front, surround, center, LFE): in use, external, headphone.
// Only jacks in use that have a plug switch count.
class DeviceConfig final : public automation::Object<IDeviceConfigDefaults> {
 public:
  explicit DeviceConfig(std::shared_ptr<SensingContext> context = nullptr) : context_(std::move(context)) {}

 protected:
  automation::Status do_get_SpeakerConfig(uint32_t* value) override;
  automation::Status do_QueryHwSpeakerConfig(uint32_t* lpdwSpeakerConfig) override;

 private:
  std::shared_ptr<SensingContext> context_;
};

}  // namespace vexosrv
