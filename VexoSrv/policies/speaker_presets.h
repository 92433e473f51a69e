#pragma once

#include <cstdint>
#include <string>

#include "VexoSrv/VexoSrv_interfaces.h"
#include "VexoSrv/policies/policy_context.h"
#include "automation/ref.h"
#include "automation/status.h"

namespace vexosrv {

// Reads the owner's speaker-configuration word (see DeviceConfig): the status
// of the DeviceConfig fetch or of its SpeakerConfig read. A policy without an
// owner gets E_UNEXPECTED.
automation::Status ReadSpeakerConfig(PolicyContext* context, uint32_t* word);

// The owner's application preset manager, or null when it cannot be had.
automation::Ref<IPresetMgr> OwnerPresets(PolicyContext* context);

// One row of a preset table: `name` applies when the word, masked, equals `value`.
constexpr bool SpeakerConfigMatches(uint32_t word, uint32_t mask, uint32_t value) { return (word & mask) == value; }

// Loads `name` through `presets` (null: nothing, E_UNEXPECTED).
automation::Status LoadOwnerPreset(IPresetMgr* presets, const std::string& name);

}  // namespace vexosrv
