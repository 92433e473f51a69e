/*
 * Holds one channel's indices and reads or writes its buffer delay in the parent codec's
 * registers. Init only stores the four indices. Each BufferDelays access first finds the parent
 * pin through the context's codec and its pin list. It then writes the pin's function code and
 * this channel's index into the function-select register, and only after that touches bits 5 to 9
 * of the function-info register, which then refer to this channel.
 */
#include "VexoSrv/hardware/channel.h"

#include "VexoSrv/hardware/codec_registers.h"
#include "automation/status.h"

namespace vexosrv {

using automation::E_INVALIDARG;
using automation::E_UNEXPECTED;
using automation::Ref;
using automation::S_OK;
using automation::Status;

namespace {

// The buffer delay of the selected channel: bits 5..9 of the function info.
constexpr int kDelayLowBit = 5;
constexpr int kDelayHighBit = 9;

}  // namespace

Status Channel::do_Init(int16_t Index, int16_t HwPinNumber, int16_t ParentPinIndex, int16_t ParentCodecIndex) {
  index_ = Index;
  hwPinNumber_ = HwPinNumber;
  parentPin_ = ParentPinIndex;
  parentCodec_ = ParentCodecIndex;
  return S_OK;
}

Status Channel::do_DebugDump() { return S_OK; }
Status Channel::do_get_ParentCodecIndex(int16_t* value) {
  *value = parentCodec_;
  return S_OK;
}
Status Channel::do_get_ParentPinIndex(int16_t* value) {
  *value = parentPin_;
  return S_OK;
}
Status Channel::do_get_ChannelIndex(int16_t* value) {
  *value = index_;
  return S_OK;
}
Status Channel::do_get_HwPinNumber(int16_t* value) {
  *value = hwPinNumber_;
  return S_OK;
}

// A failing lookup returns its own status, and a null codec, pin list or pin returns E_UNEXPECTED,
// all before anything is written.
Status Channel::SelectChannel() {
  const Ref<ICodec> codec = context_->CodecByIndex(parentCodec_);
  if (!codec) return E_UNEXPECTED;
  Ref<IPins> pins;
  if (const Status s = codec->get_Pins(&pins); s != S_OK) return s;
  if (!pins) return E_UNEXPECTED;
  Ref<IPin> pin;
  if (const Status s = pins->Item(parentPin_, &pin); s != S_OK) return s;
  if (!pin) return E_UNEXPECTED;
  AC97FunctionCode fc = kfcUndefined;
  if (const Status s = pin->get_FunctionCode(&fc); s != S_OK) return s;
  context_->WriteField(parentCodec_, ac97regFunctionSelect, FunctionSelectValue(fc, index_), 0, 4);
  return S_OK;
}

Status Channel::do_get_BufferDelays(int16_t* value) {
  if (const Status s = SelectChannel(); s != S_OK) return s;
  *value = static_cast<int16_t>(context_->ReadField(parentCodec_, ac97regFunctionInfo, kDelayLowBit, kDelayHighBit));
  return S_OK;
}

// Selecting first matters: otherwise the field would update whichever channel was selected last.
Status Channel::do_put_BufferDelays(int16_t value) {
  if (const Status s = SelectChannel(); s != S_OK) return s;
  context_->WriteField(parentCodec_, ac97regFunctionInfo, static_cast<uint32_t>(value), kDelayLowBit, kDelayHighBit);
  return S_OK;
}

}  // namespace vexosrv
