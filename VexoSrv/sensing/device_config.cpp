/*
 * Builds the speaker-configuration word from the jacks on every read, with nothing cached. Each
 * qualifying jack marks the positions it drives in a Positions table. Word then packs that table
 * into per-position flags plus a configuration code.
 */
#include "VexoSrv/sensing/device_config.h"

#include <array>

#include "automation/error_info.h"

namespace vexosrv {

using automation::Ref;
using automation::S_OK;
using automation::Status;
using automation::Succeeded;

namespace {

struct Position {
  bool using_ = false;
  bool internal = false;
  bool external = false;
  bool headphone = false;
};

using Positions = std::array<Position, kNumIdBlobs>;

// Flags only accumulate, so headphone takes the value from the last jack marked at that position.
void Mark(Positions& positions, eSpkrCfgExBlobId which, bool onMotherboard, bool headphone) {
  Position& p = positions[static_cast<size_t>(which)];
  p.using_ = true;
  (onMotherboard ? p.internal : p.external) = true;
  p.headphone = headphone;
}

void MarkJack(Positions& positions, IJack& jack) {
  int32_t inUse = 0;
  GpioNames line = gpioUnassociated;
  JackSense configuration = jsNone;
  // A jack is skipped unless InUse is exactly 1, its switch line index is not negative and its
  // configuration reads.
  if (!Succeeded(jack.get_InUse(&inUse)) || inUse != 1 || !Succeeded(jack.get_JackSwitchGpioIndex(&line)) ||
      line < 0 || !Succeeded(jack.get_Configuration(&configuration))) {
    return;
  }
  AC97JackLocationCode location = jlNotPresent;
  // A location that cannot be read counts as external.
  const bool onMotherboard = Succeeded(jack.get_Location(&location)) && location == jlMotherboard;
  switch (configuration) {
    case jsSpkr: Mark(positions, kIdBlobFront, onMotherboard, false); break;
    case jsHeadphone: Mark(positions, kIdBlobFront, onMotherboard, true); break;
    case jsSurround: Mark(positions, kIdBlobSurround, onMotherboard, false); break;
    // One centre/LFE jack marks both positions.
    case jsCenterLFE:
      Mark(positions, kIdBlobCenter, onMotherboard, false);
      Mark(positions, kIdBlobLfe, onMotherboard, false);
      break;
    default: break;
  }
}

uint32_t Word(const Positions& positions) {
  uint32_t word = 0;
  for (size_t p = 0; p < positions.size(); ++p) {
    // Example: the LFE at p = 3 has its flags shifted by 26.
    const uint32_t shift = 8 + 6 * static_cast<uint32_t>(p);
    uint32_t flags = 0;
    if (positions[p].using_) flags |= kFlagBlobUsing;
    if (positions[p].external) flags |= kFlagBlobExternal;
    if (positions[p].headphone) flags |= kFlagBlobHP;
    word |= flags << shift;
  }
  const Position& front = positions[kIdBlobFront];
  eSpkrConfigs code = kSpkrCfgNone;
  // The first test that holds picks the code: centre in use gives 5.1 whatever else is plugged,
  // then surround gives quad, then front headphones, front external (wide), front internal
  // (narrow). Example: front headphones plus a surround jack give quad.
  if (positions[kIdBlobCenter].using_) {
    code = kSpkrCfg5Point1;
  } else if (positions[kIdBlobSurround].using_) {
    code = kSpkrCfgQuad;
  } else if (front.using_ && front.headphone) {
    code = kSpkrCfgHeadphones;
  } else if (front.using_ && front.external) {
    code = kSpkrCfgStereoWide;
  } else if (front.using_) {
    code = kSpkrCfgStereoNarrow;
  }
  return word | static_cast<uint32_t>(code);
}

}  // namespace

Status DeviceConfig::do_get_SpeakerConfig(uint32_t* value) { return QueryHwSpeakerConfig(value); }

Status DeviceConfig::do_QueryHwSpeakerConfig(uint32_t* lpdwSpeakerConfig) {
  Ref<IJacks> jacks = context_ ? context_->Jacks() : nullptr;
  if (!jacks) return automation::Error(automation::E_UNEXPECTED, "There are no jacks to look at.");
  int32_t count = 0;
  if (const Status s = jacks->get_Count(&count); automation::Failed(s)) return s;
  // With no jacks the word is not written, so the caller keeps the value it passed in.
  if (count <= 0) return S_OK;
  Positions positions{};
  for (int32_t i = 0; i < count; ++i) {
    Ref<IJack> jack;
    // A jack that cannot be fetched is skipped rather than failing the read.
    if (Succeeded(jacks->Item(i, &jack)) && jack) MarkJack(positions, *jack);
  }
  *lpdwSpeakerConfig = Word(positions);
  return S_OK;
}

}  // namespace vexosrv
