/*
 * Holds one codec pin's identity, capabilities, jack lookups, microphone-bias settings and share
 * priority. do_Init resets the settings, looks up the capabilities from the function code and the
 * codec's chip, and builds one Channel per capability channel. The jack lookups scan the context's
 * jacks for entries whose pin index and codec index match this pin's. Gimme and LetGo keep
 * sharePriority_, and OurJack uses that value to choose among several jacks wired to the pin.
 */
#include "VexoSrv/hardware/pin.h"

#include <utility>
#include <vector>

#include "VexoSrv/hardware/channel.h"
#include "automation/status.h"

namespace vexosrv {

using automation::E_INVALIDARG;
using automation::E_UNEXPECTED;
using automation::Ref;
using automation::S_OK;
using automation::Status;

namespace {

// Turns one capability bit into the 0/1 value the automation getters return.
int32_t Flag(const PinCapabilities& caps, PinCapabilities::Flag f) { return caps.Has(f) ? 1 : 0; }

}  // namespace

// channels_ exists from construction, so get_Channels returns an empty collection rather than null
// before Init.
Pin::Pin(std::shared_ptr<HardwareContext> context)
    : context_(std::move(context)), channels_(automation::MakeRef<Channels>()) {}

// --- lookups ---

Ref<ICodec> Pin::ParentCodec() const { return context_->CodecByIndex(codecIndex_); }

Status Pin::QueryChip(AC97CodecID* chip) const {
  Ref<ICodec> codec = ParentCodec();
  if (!codec) return E_UNEXPECTED;
  // Seeded with the caller's value, and *chip is written back only on success, so a failed query
  // leaves it untouched.
  AC97CodecID id = *chip;
  const Status s = codec->get_ChipID(&id);
  if (automation::Succeeded(s)) *chip = id;
  return s;
}

bool Pin::OnFullModel() const {
  AC97CodecID chip = static_cast<AC97CodecID>(0);
  // Any failure, including a missing codec, gives false rather than an error.
  return automation::Succeeded(QueryChip(&chip)) && chip == kCodecModel09;
}

namespace {

// The board's jacks in jack-index order.
std::vector<Ref<IJack>> AllJacks(HardwareContext& context) {
  std::vector<Ref<IJack>> all;
  const Ref<IJacks> jacks = context.Jacks();
  int32_t count = 0;
  if (!jacks || automation::Failed(jacks->get_Count(&count))) return all;
  for (int32_t i = 0; i < count; ++i) {
    Ref<IJack> jack;
    // A failed Item still pushes a null entry, so vector positions keep matching jack indices.
    if (automation::Failed(jacks->Item(i, &jack))) jack.reset();
    all.push_back(std::move(jack));
  }
  return all;
}

}  // namespace

int16_t Pin::FindJackIndex() const {
  // position counts every entry, null or not; if the third jack matches, the result is 2.
  int16_t position = 0;
  for (const Ref<IJack>& jack : AllJacks(*context_)) {
    AC97FunctionCode pin = kfcUndefined;
    int16_t codec = -1;
    if (jack && automation::Succeeded(jack->get_PinIndex(&pin)) &&
        automation::Succeeded(jack->get_ParentCodecIndex(&codec)) && pin == pinIndex_ && codec == codecIndex_) {
      return position;
    }
    ++position;
  }
  return -1;
}

Ref<IJack> Pin::OurJack() const {
  for (const Ref<IJack>& jack : AllJacks(*context_)) {
    if (!jack) continue;
    AC97FunctionCode pin = kfcUndefined;
    int16_t codec = -1;
    if (automation::Failed(jack->get_PinIndex(&pin)) || automation::Failed(jack->get_ParentCodecIndex(&codec)) ||
        pin != pinIndex_ || codec != codecIndex_) {
      continue;
    }
    // While the pin is held (sharePriority_ not 0), only a jack with that same share priority
    // qualifies; otherwise the first wired jack wins.
    if (sharePriority_ != 0) {
      int16_t priority = 0;
      if (automation::Failed(jack->get_PinSharePriority(&priority)) || priority != sharePriority_) continue;
    }
    return jack;
  }
  return nullptr;
}

Ref<IGPIO> Pin::CodecGpio(int index) const {
  Ref<ICodec> codec = ParentCodec();
  if (!codec) return nullptr;
  Ref<IGPIOs> gpios;
  if (automation::Failed(codec->get_GPIOs(&gpios)) || !gpios) return nullptr;
  Ref<IGPIO> line;
  // The index goes straight to the codec's GPIO collection, which decides what an out-of-range
  // value gets.
  if (automation::Failed(gpios->Item(index, &line))) return nullptr;
  return line;
}

uint16_t Pin::ReadField(uint32_t pageRegister, int lowBit, int highBit) const {
  return context_->ReadField(codecIndex_, pageRegister, lowBit, highBit);
}

void Pin::WriteField(uint32_t pageRegister, uint16_t value, int lowBit, int highBit) const {
  context_->WriteField(codecIndex_, pageRegister, value, lowBit, highBit);
}

// --- identity and capabilities ---

Status Pin::do_Init(AC97FunctionCode PinIndex, int16_t ParentCodecIndex, AC97FunctionCode fc) {
  pinIndex_ = static_cast<int16_t>(PinIndex);
  codecIndex_ = ParentCodecIndex;
  fc_ = fc;
  micBiasGpio_ = gpioUnassociated;
  micBiasMode_ = MicBiasModeNormal;
  enforceMicBiasRules_ = false;
  sharePriority_ = 0;
  Ref<ICodec> codec = ParentCodec();
  // Without a codec Init stops here, after the mic-bias and share settings are reset but before
  // the capabilities, name and channels are rebuilt.
  if (!codec) return E_UNEXPECTED;
  AC97CodecID chip = static_cast<AC97CodecID>(0);
  // A failed chip query does not stop Init: capabilities are looked up with chip 0 and the failure
  // status is returned at the end.
  const Status status = codec->get_ChipID(&chip);
  caps_ = PinCapabilities{};
  muteFlags_ = muteNone;
  micMute_ = Unmute;
  configuration_ = jsNone;
  // A repeated Init describes the pin anew rather than adding channels.
  channels_->clear();
  caps_ = LookUpPinCapabilities(fc_, chip);
  // Each Channel gets its position, the capability's description for that position, and this pin's
  // and codec's indices.
  for (int position = 0; position < caps_.ChannelCount(); ++position) {
    Ref<Channel> channel = automation::MakeRef<Channel>(context_);
    channels_->push_back(channel);
    // A channel takes any place it is given.
    (void)channel->Init(static_cast<int16_t>(position), caps_.channels[static_cast<size_t>(position)], pinIndex_,
                        codecIndex_);
  }
  // The capability name becomes the pin name; put_PinName can override it until the next Init.
  name_ = std::string(caps_.name);
  return status;
}

Status Pin::do_get_Channels(Ref<IChannels>* value) {
  *value = channels_;
  return S_OK;
}

Status Pin::do_DebugDump() { return S_OK; }

Status Pin::do_get_HasHeadphoneDrive(int32_t* value) {
  *value = Flag(caps_, PinCapabilities::kHasHeadphoneDrive);
  return S_OK;
}

Status Pin::do_get_HasSplitMute(int32_t* value) {
  *value = Flag(caps_, PinCapabilities::kHasSplitMute);
  return S_OK;
}

Status Pin::do_get_HasStereoMicPre(int32_t* value) {
  *value = Flag(caps_, PinCapabilities::kHasStereoMicPre);
  return S_OK;
}

Status Pin::do_get_IsQuorantJack(int32_t* value) {
  *value = Flag(caps_, PinCapabilities::kIsQuorantJack);
  return S_OK;
}

Status Pin::do_get_CanMeasureImpedance(int32_t* value) {
  *value = Flag(caps_, PinCapabilities::kCanMeasureImpedance);
  return S_OK;
}

Status Pin::do_get_CanSwitchHeadphoneDrive(int32_t* value) {
  *value = Flag(caps_, PinCapabilities::kCanSwitchHeadphoneDrive);
  return S_OK;
}

Status Pin::do_get_PinName(std::string* value) {
  *value = name_;
  return S_OK;
}

Status Pin::do_put_PinName(const std::string& value) {
  name_ = value;
  return S_OK;
}

Status Pin::do_get_FunctionCode(AC97FunctionCode* value) {
  *value = fc_;
  return S_OK;
}

Status Pin::do_get_ParentCodecIndex(int16_t* value) {
  *value = codecIndex_;
  return S_OK;
}

Status Pin::do_get_JackIndex(int16_t* value) {
  *value = FindJackIndex();
  return S_OK;
}

// --- microphone bias settings ---

Status Pin::do_get_MicBiasGpioIndex(GpioNames* value) {
  *value = micBiasGpio_;
  return S_OK;
}

Status Pin::do_put_MicBiasGpioIndex(GpioNames value) {
  // Each bias setter stores its value and then reapplies the bias line at once, so the three
  // settings take effect in any order.
  micBiasGpio_ = value;
  ConfigureBiasGpio();
  return S_OK;
}

Status Pin::do_get_MicBiasMode(MicBiasMode* value) {
  *value = micBiasMode_;
  return S_OK;
}

Status Pin::do_put_MicBiasMode(MicBiasMode value) {
  micBiasMode_ = value;
  ConfigureBiasGpio();
  return S_OK;
}

Status Pin::do_get_MicBiasPolarity(int16_t* value) {
  *value = micBiasPolarity_;
  return S_OK;
}

Status Pin::do_put_MicBiasPolarity(int16_t value) {
  micBiasPolarity_ = value;
  ConfigureBiasGpio();
  return S_OK;
}

Status Pin::do_get_EnforceMicBiasRules(int32_t* value) {
  *value = enforceMicBiasRules_ ? 1 : 0;
  return S_OK;
}

Status Pin::do_put_EnforceMicBiasRules(int32_t value) {
  // Only stored here; no other code in this file reads it.
  enforceMicBiasRules_ = value != 0;
  return S_OK;
}

// --- sharing ---

Status Pin::do_Gimme(int32_t* pbAccessGranted, int16_t RequestorsPriority) {
  // A request at or above the held priority wins and becomes the holder. With 3 held, a request at
  // 2 is refused, while one at 3 or 5 is granted.
  if (RequestorsPriority < sharePriority_) {
    *pbAccessGranted = 0;
    return S_OK;
  }
  sharePriority_ = RequestorsPriority;
  *pbAccessGranted = 1;
  return S_OK;
}

Status Pin::do_LetGo(int16_t RequestorsPriority) {
  // Only the current holder's priority releases the pin, so a requester that was outranked cannot
  // free it for the one that outranked it.
  if (RequestorsPriority == sharePriority_) sharePriority_ = 0;
  return S_OK;
}

Status Pin::do_get_JackSharePriority(int16_t* value) {
  *value = sharePriority_;
  return S_OK;
}

}  // namespace vexosrv
