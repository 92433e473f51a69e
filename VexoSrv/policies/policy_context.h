#pragma once

#include "VexoSrv/sensing/sensing_context.h"

namespace vexosrv {

// What the policies need from their owner: they act on jacks, pins and codecs
// through the services of the layers below (the dock's presence among them),
// and choose the owner's presets from the speaker setup the jacks form.
class PolicyContext : public SensingContext {
 public:
  // The owner's DeviceConfig and its application preset manager, read through
  // the owner's own members; a failure (or a missing object) is the status.
  virtual automation::Status OwnerDeviceConfig(automation::Ref<IDeviceConfig>* out) = 0;
  virtual automation::Status OwnerPresetMgr(automation::Ref<IPresetMgr>* out) = 0;
};

}  // namespace vexosrv
