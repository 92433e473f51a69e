// The register fields a pin owns on the full model: its place in the input
// selectors, its output multiplexer field with the output enable, and the
// headphone amplifier; and the mute reasons that decide the output enable.
#include "VexoSrv/hardware/pin.h"
#include "VexoSrv/hardware/pin_registers.h"
#include "automation/status.h"

namespace vexosrv {

using automation::E_UNEXPECTED;
using automation::Ref;
using automation::S_OK;
using automation::Status;
namespace regs = pin_registers;

// --- headphone amplifier ---

Status Pin::do_get_DrivingHeadphones(int32_t* value) {
  *value = 0;
  // Pins without the headphone flag report 0 without asking the codec.
  if (!caps_.Has(PinCapabilities::kHasHeadphoneDrive)) return S_OK;
  Ref<ICodec> codec = ParentCodec();
  if (!codec) return S_OK;
  HeadphoneDriveStates state = noHeadphone;
  const Status s = codec->get_HeadphoneDriveState(&state);
  if (automation::Failed(s)) return s;
  // Only pins 35/36 and 39/41 have an amplifier state. Every other pin reads as not driving.
  const int mine = regs::HeadphoneStateFor(fc_);
  *value = mine != noHeadphone && state == mine ? 1 : 0;
  return S_OK;
}

Status Pin::do_put_DrivingHeadphones(int32_t value) {
  AC97CodecID chip = static_cast<AC97CodecID>(0);
  const Status status = QueryChip(&chip);
  // On any model other than 09, this does nothing and returns the chip query's status.
  if (automation::Failed(status) || chip != kCodecModel09) return status;
  const int mine = regs::HeadphoneStateFor(fc_);
  if (mine == noHeadphone) return status;
  if (value != 0) {
    // Writing this pin's state into kIOMisc bits 0..1 moves the amplifier here, away from
    // whichever pin had it.
    WriteField(regs::kIOMisc, static_cast<uint16_t>(mine), regs::kHeadphoneDriveLo, regs::kHeadphoneDriveHi);
    return status;
  }
  HeadphoneDriveStates state = noHeadphone;
  // Turning off clears the field only while this pin holds it, so one pin cannot silence
  // headphones driven by another.
  if (Ref<ICodec> codec = ParentCodec(); codec && automation::Succeeded(codec->get_HeadphoneDriveState(&state)) &&
                                   state == mine) {
    WriteField(regs::kIOMisc, noHeadphone, regs::kHeadphoneDriveLo, regs::kHeadphoneDriveHi);
  }
  return status;
}

// --- input selectors ---

Status Pin::GetSelectorInput(bool mic, int32_t* value) {
  *value = 0;
  Ref<ICodec> codec = ParentCodec();
  if (!codec) return S_OK;
  // Models without the selectors leave the value alone: nothing is selected.
  pinInputMuxState current = pinsNone;
  const Status s = mic ? codec->get_MicInputMuxSource(&current) : codec->get_LineInputMuxSource(&current);
  if (automation::Failed(s)) return s;
  // A pin with no selector value (-1) never reads as selected.
  const int mine = regs::RoutingOf(fc_).selectorValue;
  *value = mine >= 0 && current == mine ? 1 : 0;
  return S_OK;
}

// A nonzero value puts this pin in the selector, replacing whatever was there. Zero empties the
// selector only if this pin is the one in it. Pins without a selector value leave it alone.
// Example: code 6 with the mic selector and value 1 selects pins16_17.
Status Pin::PutSelectorInput(bool mic, int32_t value) {
  Ref<ICodec> codec = ParentCodec();
  if (!codec) return S_OK;
  pinInputMuxState current = pinsNone;
  const Status s = mic ? codec->get_MicInputMuxSource(&current) : codec->get_LineInputMuxSource(&current);
  if (automation::Failed(s)) return s;
  const int mine = regs::RoutingOf(fc_).selectorValue;
  pinInputMuxState next = current;
  if (value != 0 && mine >= 0) next = static_cast<pinInputMuxState>(mine);
  if (value == 0 && mine >= 0 && current == mine) next = pinsNone;
  // Nothing is written when the selection would not change.
  if (next == current) return S_OK;
  return mic ? codec->put_MicInputMuxSource(next) : codec->put_LineInputMuxSource(next);
}

Status Pin::do_get_IsLineInMuxInput(int32_t* value) { return GetSelectorInput(false, value); }
Status Pin::do_put_IsLineInMuxInput(int32_t value) { return PutSelectorInput(false, value); }
Status Pin::do_get_IsMicInMuxInput(int32_t* value) { return GetSelectorInput(true, value); }
Status Pin::do_put_IsMicInMuxInput(int32_t value) { return PutSelectorInput(true, value); }

// --- output multiplexer and mutes ---

Status Pin::do_get_OutputMuxState(pinOutputMuxState* value) {
  // Only the full model has the output multiplexer. Other models refuse both reading and writing
  // it.
  if (!OnFullModel()) return E_UNEXPECTED;
  const int lo = regs::RoutingOf(fc_).outputMuxLowBit;
  *value = static_cast<pinOutputMuxState>(lo < 0 ? 0 : ReadField(regs::kJackOutputSelect, lo, lo + 2));
  return S_OK;
}

Status Pin::do_put_OutputMuxState(pinOutputMuxState value) {
  if (!OnFullModel()) return E_UNEXPECTED;
  const int lo = regs::RoutingOf(fc_).outputMuxLowBit;
  if (lo >= 0) WriteField(regs::kJackOutputSelect, static_cast<uint16_t>(value), lo, lo + 2);
  return S_OK;
}

// Works out the pin's output enable from its mute reasons. The enable bit is set only when no
// reason is left. Example: if muteFlags_ holds only muteHeadphones and the jack reports
// jsHeadphone, m becomes 0 and the output is enabled.
void Pin::ApplyMuteFlags() {
  int32_t m = muteFlags_;
  if (Ref<IJack> jack = OurJack()) {
    JackSense config = jsNone;
    // A headphone jack is not silenced for the sake of headphones.
    if (automation::Succeeded(jack->get_Configuration(&config)) && config == jsHeadphone) m &= ~muteHeadphones;
  }
  const int lo = regs::RoutingOf(fc_).outputMuxLowBit;
  // The stored flags change even when there is no enable bit to write, or when the model is not
  // the full one.
  if (lo < 0 || !OnFullModel()) return;
  const int bit = regs::RoutingOf(fc_).OutputEnableBit();
  WriteField(regs::kJackOutputSelect, m == 0 ? 1 : 0, bit, bit);
}

Status Pin::do_get_MuteFlags(eMuteFlags* value) {
  *value = muteFlags_;
  return S_OK;
}

// Storing the flags and then applying them keeps the enable bit in step with each change.
Status Pin::do_put_MuteFlags(eMuteFlags value) {
  muteFlags_ = value;
  ApplyMuteFlags();
  return S_OK;
}

Status Pin::do_MuteSetWithAndOr(eMuteFlags maskAnd, eMuteFlags maskOr) {
  // Goes through put_MuteFlags, so the enable bit is rewritten as well.
  return put_MuteFlags(static_cast<eMuteFlags>((muteFlags_ & maskAnd) | maskOr));
}

Status Pin::do_get_MicMute(MuteType* value) {
  *value = micMute_;
  return S_OK;
}

// The value is always stored. For a mic or line-in configuration, 0 puts the pin into the matching
// selector and any other value takes it out. Other configurations touch no selector.
Status Pin::do_put_MicMute(MuteType value) {
  micMute_ = value;
  if (configuration_ == jsMic) return put_IsMicInMuxInput(value == 0 ? 1 : 0);
  if (configuration_ == jsLineIn) return put_IsLineInMuxInput(value == 0 ? 1 : 0);
  return S_OK;
}

}  // namespace vexosrv
