// A jack's identity, the plain values it keeps for front ends, and how it finds
// its codec, pin and lines.
#include "VexoSrv/sensing/jack.h"

#include <utility>

namespace vexosrv {

using automation::Ref;
using automation::S_OK;
using automation::Status;

// The lookups and put_ParentCodecIndex dereference context_ without a check, so a jack needs a
// context before they run.
Jack::Jack(std::shared_ptr<SensingContext> context) : context_(std::move(context)) {}

// --- lookups ---

Ref<ICodec> Jack::ParentCodec() const { return context_->CodecByIndex(parentCodecIndex_); }

// Goes from the codec to its pins to the entry at pinIndex_; null at the first step that fails or
// yields nothing.
Ref<IPin> Jack::OurPin() const {
  Ref<ICodec> codec = ParentCodec();
  Ref<IPins> pins;
  if (!codec || automation::Failed(codec->get_Pins(&pins)) || !pins) return nullptr;
  Ref<IPin> pin;
  // A function code the codec does not have leaves the jack without a pin.
  if (automation::Failed(pins->Item(pinIndex_, &pin))) return nullptr;
  return pin;
}

Ref<IGPIO> Jack::CodecLine(int index) const {
  // An index outside gpio0..gpioX returns null before the codec is touched.
  if (index < gpio0 || index > gpioX) return nullptr;
  Ref<ICodec> codec = ParentCodec();
  Ref<IGPIOs> lines;
  if (!codec || automation::Failed(codec->get_GPIOs(&lines)) || !lines) return nullptr;
  Ref<IGPIO> line;
  if (automation::Failed(lines->Item(index, &line))) return nullptr;
  return line;
}

bool Jack::AutoConfigEnabledFor(int32_t devices) const {
  // The context's global switch and the jack's own bitmap must both allow it; one shared bit is
  // enough, so asking for two devices succeeds when the jack enables either.
  return context_->AutoConfigOn() && (autoConfigure_ & devices) != 0;
}

// The same rule for notification, against the jack's notify bitmap.
bool Jack::NotifyEnabledFor(int32_t devices) const { return context_->NotifyOn() && (notify_ & devices) != 0; }

// --- identity ---

Status Jack::do_Init(int16_t Index, AC97FunctionCode PinIndex, int16_t ParentCodecIndex) {
  // Init takes any codec index as given, unlike put_ParentCodecIndex, which keeps only an index
  // the context knows.
  index_ = Index;
  pinIndex_ = PinIndex;
  parentCodecIndex_ = ParentCodecIndex;
  return S_OK;
}

// The Get and Set helpers always return S_OK and hand back or store values without checks.
Status Jack::do_get_PinIndex(AC97FunctionCode* value) { return Get(value, pinIndex_); }
Status Jack::do_get_ParentCodecIndex(int16_t* value) { return Get(value, parentCodecIndex_); }

Status Jack::do_put_ParentCodecIndex(int16_t value) {
  // Only a codec that exists is taken; anything else is ignored without an error.
  if (value >= 0 && context_->CodecByIndex(value)) parentCodecIndex_ = value;
  return S_OK;
}

Status Jack::do_get_Name(std::string* value) { return Get(value, name_); }
Status Jack::do_put_Name(const std::string& value) { return Set(name_, value); }
Status Jack::do_get_Location(AC97JackLocationCode* value) { return Get(value, location_); }
Status Jack::do_put_Location(AC97JackLocationCode value) { return Set(location_, value); }
Status Jack::do_get_Color(JackColor* value) { return Get(value, color_); }
Status Jack::do_put_Color(JackColor value) { return Set(color_, value); }
Status Jack::do_get_PanelOrder(int32_t* value) { return Get(value, panelOrder_); }
Status Jack::do_put_PanelOrder(int32_t value) { return Set(panelOrder_, value); }
Status Jack::do_get_lPriority(int32_t* value) { return Get(value, lPriority_); }
Status Jack::do_put_lPriority(int32_t value) { return Set(lPriority_, value); }
Status Jack::do_get_bHidden(int32_t* value) { return Get(value, bHidden_); }
Status Jack::do_put_bHidden(int32_t value) { return Set(bHidden_, value); }
Status Jack::do_get_JackSenseCapability(int32_t* value) { return Get(value, jackSenseCapability_); }
Status Jack::do_put_JackSenseCapability(int32_t value) { return Set(jackSenseCapability_, value); }
Status Jack::do_get_Disconnected(Disconnects* value) { return Get(value, disconnected_); }
Status Jack::do_put_Disconnected(Disconnects value) { return Set(disconnected_, value); }

}  // namespace vexosrv
