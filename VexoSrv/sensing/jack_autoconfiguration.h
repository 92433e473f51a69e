#pragma once

#include <cstdint>

#include "VexoSrv/VexoSrv_interfaces.h"

namespace vexosrv {

// What a jack configured as `configured` becomes when `sensed` was found in
// it, given the devices the socket supports and its default speaker mode;
// jsUnknown when the configuration stays as it is. Whether auto-configuration
// is enabled for the device is the caller's question.
JackSense AutoConfigurationTarget(JackSense sensed, JackSense configured, int32_t supportedDevices,
                                  JackSense defaultSpeakerMode);

}  // namespace vexosrv
