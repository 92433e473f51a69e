#include "frontends/VexoSysTray/device_counts.h"

#include "VexoSrv/VexoSrv_enums.h"

namespace systray {

using namespace vexosrv;

namespace {
constexpr int kFrontPanel = 1;
}

// Tallies each counted jack by its configured device. A jack configured jsNone counts as a bad
// mic, speaker or headphone only when it senses that device and its notify bitmap has the matching
// bit. Front jacks count speakers always, but mics, bad mics and line-ins only outside
// five-point-one mode. Other configurations add nothing.
DeviceCounts CountDevices(const std::vector<JackReading>& jacks, bool fiveOneMode) {
  DeviceCounts counts;
  for (const JackReading& jack : jacks) {
    if (!jack.counted) continue;
    const bool front = jack.location == kFrontPanel;
    const bool frontInput = front && !fiveOneMode;
    switch (jack.configuration) {
      case jsNone:
        if (jack.sensed == jsMic && (jack.notify & jsbmMic)) {
          ++counts.badMics;
          if (frontInput) ++counts.frontJacks;
        } else if (jack.sensed == jsSpkr && (jack.notify & jsbmSpkr)) {
          ++counts.badSpeakers;
        } else if (jack.sensed == jsHeadphone && (jack.notify & jsbmHeadphone)) {
          ++counts.badHeadphones;
        }
        break;
      case jsMic:
        ++counts.mics;
        if (frontInput) ++counts.frontJacks;
        break;
      case jsHeadphone:
        ++counts.headphones;
        break;
      case jsLineIn:
        ++counts.lineIns;
        if (frontInput) ++counts.frontJacks;
        break;
      case jsSpkr:
      case jsSurround:
      case jsCenterLFE:
        ++counts.speakers;
        if (front) ++counts.frontJacks;
        break;
      default:
        break;  // digital and auxiliary configurations are not shown
    }
  }
  return counts;
}

}  // namespace systray
