// The codec's register-backed properties (through the field table), raw
// register access, the dock connection and the jack-detect multiplexer line.
#include "VexoSrv/hardware/codec.h"

#include "VexoSrv/hardware/gpios.h"
#include "automation/status.h"

namespace vexosrv {

using automation::E_INVALIDARG;
using automation::Ref;
using automation::S_OK;
using automation::Status;

// While undocked, a get answers from the cache and leaves the hardware alone. Otherwise it reads
// the field when this chip's model has it, and refreshes the cache if the row allows. On a model
// without the field, the row's missing-field rule decides the answer. Every path returns S_OK.
Status Codec::GetField(CodecField field, int32_t* value) {
  FieldState& s = state(field);
  if (disconnected_ == discUndocked) {
    *value = s.cache;
    return S_OK;
  }
  const CodecFieldRow& row = CodecFieldInfo(field);
  if (ModelHasField(row.getModels, chipId_)) {
    const int32_t read = ReadField(row.getRegister, row.getLowBit, row.getHighBit);
    if (row.cacheOnGet) s.cache = read;
    *value = read;
    return S_OK;
  }
  // Example: DACAInvert (kZeroOnSmallModels) on a kCodecModel07 clears the cache and answers 0. On
  // any other model that lacks the field, it answers whatever the last put cached.
  switch (row.missing) {
    case MissingFieldGet::kClearCache:
      s.cache = 0;
      *value = 0;
      break;
    case MissingFieldGet::kCached:
      *value = s.cache;
      break;
    case MissingFieldGet::kZeroOnSmallModels:
      if (chipId_ == kCodecModel07 || chipId_ == kCodecModel04 || chipId_ == kCodecModel06) s.cache = 0;
      *value = s.cache;
      break;
    case MissingFieldGet::kZeroKeepCache:
      *value = 0;
      break;
    // The caller's variable stays as passed in, so callers seed it first. The settings save seeds
    // -1 for the input selectors, and a load then skips that value.
    case MissingFieldGet::kLeaveCaller:
      break;
  }
  return S_OK;
}

// The value is cached before the dock check. An undocked put is therefore kept, flagged for
// replay, and answered by later undocked gets. When connected, the flag is cleared and the field
// is written only on models in the row's put column; on other models the put only updates the
// cache.
Status Codec::PutField(CodecField field, int32_t value) {
  const CodecFieldRow& row = CodecFieldInfo(field);
  // Only the JackSenseDoubleRate row sets booleanPut, so a put of 5 there is cached and written as
  // 1.
  if (row.booleanPut) value = value != 0 ? 1 : 0;
  FieldState& s = state(field);
  s.cache = value;
  if (disconnected_ == discUndocked) {
    s.pending = true;
    return S_OK;
  }
  s.pending = false;
  if (ModelHasField(row.putModels, chipId_)) {
    // Out-of-range values are not refused: bits beyond the field are lost.
    const auto bits = static_cast<uint32_t>(row.invertOnPut ? ~value : value);
    context_->WriteField(index_, row.putRegister, bits, row.putLowBit, row.putHighBit);
  }
  return S_OK;
}

// Puts are replayed in CodecField order. do_put_Disconnected calls this only after disconnected_
// is discNormal, so each PutField writes through and clears its pending flag.
void Codec::ReplayPendingFields() {
  for (size_t i = 0; i < kCodecFieldCount; ++i) {
    const auto field = static_cast<CodecField>(i);
    // A replayed put answers nobody; PutField keeps no failure of its own.
    if (state(field).pending) (void)PutField(field, state(field).cache);
  }
}

// Enum-typed gets go through GetFieldAs, so a kLeaveCaller row hands back the caller's own value,
// cast back unchanged.
Status Codec::do_get_SpdifInMode(SpdifInSelectEnable* v) { return GetFieldAs(CodecField::kSpdifInMode, v); }
Status Codec::do_put_SpdifInMode(SpdifInSelectEnable v) { return PutField(CodecField::kSpdifInMode, v); }
Status Codec::do_get_Headphone3dB(int32_t* v) { return GetField(CodecField::kHeadphone3dB, v); }
Status Codec::do_put_Headphone3dB(int32_t v) { return PutField(CodecField::kHeadphone3dB, v); }
Status Codec::do_get_ADCInvert(int32_t* v) { return GetField(CodecField::kADCInvert, v); }
Status Codec::do_put_ADCInvert(int32_t v) { return PutField(CodecField::kADCInvert, v); }
Status Codec::do_get_DACAInvert(int32_t* v) { return GetField(CodecField::kDACAInvert, v); }
Status Codec::do_put_DACAInvert(int32_t v) { return PutField(CodecField::kDACAInvert, v); }
Status Codec::do_get_DACBInvert(int32_t* v) { return GetField(CodecField::kDACBInvert, v); }
Status Codec::do_put_DACBInvert(int32_t v) { return PutField(CodecField::kDACBInvert, v); }
Status Codec::do_get_DACCLInvert(int32_t* v) { return GetField(CodecField::kDACCLInvert, v); }
Status Codec::do_put_DACCLInvert(int32_t v) { return PutField(CodecField::kDACCLInvert, v); }
Status Codec::do_get_DACCRInvert(int32_t* v) { return GetField(CodecField::kDACCRInvert, v); }
Status Codec::do_put_DACCRInvert(int32_t v) { return PutField(CodecField::kDACCRInvert, v); }
Status Codec::do_get_DACASwap(int32_t* v) { return GetField(CodecField::kDACASwap, v); }
Status Codec::do_put_DACASwap(int32_t v) { return PutField(CodecField::kDACASwap, v); }
Status Codec::do_get_DACBSwap(int32_t* v) { return GetField(CodecField::kDACBSwap, v); }
Status Codec::do_put_DACBSwap(int32_t v) { return PutField(CodecField::kDACBSwap, v); }
Status Codec::do_get_DACCSwap(int32_t* v) { return GetField(CodecField::kDACCSwap, v); }
Status Codec::do_put_DACCSwap(int32_t v) { return PutField(CodecField::kDACCSwap, v); }
Status Codec::do_get_Pin47Mode(Pin47Configuration* v) { return GetFieldAs(CodecField::kPin47Mode, v); }
Status Codec::do_put_Pin47Mode(Pin47Configuration v) { return PutField(CodecField::kPin47Mode, v); }
Status Codec::do_get_MicInputMuxSource(pinInputMuxState* v) { return GetFieldAs(CodecField::kMicInputMuxSource, v); }
Status Codec::do_put_MicInputMuxSource(pinInputMuxState v) { return PutField(CodecField::kMicInputMuxSource, v); }
Status Codec::do_get_LineInputMuxSource(pinInputMuxState* v) { return GetFieldAs(CodecField::kLineInputMuxSource, v); }
Status Codec::do_put_LineInputMuxSource(pinInputMuxState v) { return PutField(CodecField::kLineInputMuxSource, v); }
Status Codec::do_get_HeadphoneDriveState(HeadphoneDriveStates* v) {
  return GetFieldAs(CodecField::kHeadphoneDriveState, v);
}
Status Codec::do_put_HeadphoneDriveState(HeadphoneDriveStates v) { return PutField(CodecField::kHeadphoneDriveState, v); }
Status Codec::do_get_VRefOutState(VRefOutMode* v) { return GetFieldAs(CodecField::kVRefOutState, v); }
Status Codec::do_put_VRefOutState(VRefOutMode v) { return PutField(CodecField::kVRefOutState, v); }
Status Codec::do_get_GpioPower(int32_t* v) { return GetField(CodecField::kGpioPower, v); }
Status Codec::do_put_GpioPower(int32_t v) { return PutField(CodecField::kGpioPower, v); }
Status Codec::do_get_JackSenseDoubleRate(int32_t* v) { return GetField(CodecField::kJackSenseDoubleRate, v); }
Status Codec::do_put_JackSenseDoubleRate(int32_t v) { return PutField(CodecField::kJackSenseDoubleRate, v); }

// Raw access bypasses the field table and the dock state: a read while undocked still goes to the
// context.
Status Codec::do_get_Register(int16_t pageregnum, int16_t lobit, int16_t hibit, int16_t* value) {
  *value = static_cast<int16_t>(ReadField(static_cast<uint16_t>(pageregnum), lobit, hibit));
  return S_OK;
}

// This write is neither cached nor flagged, so one made while undocked is not replayed when the
// dock returns.
Status Codec::do_put_Register(int16_t pageregnum, int16_t lobit, int16_t hibit, int16_t value) {
  context_->WriteField(index_, static_cast<uint16_t>(pageregnum), static_cast<uint16_t>(value), lobit, hibit);
  return S_OK;
}

Status Codec::do_get_Disconnected(Disconnects* value) {
  *value = disconnected_;
  return S_OK;
}

// discDaisyChain only records the state: lines and pending puts are left alone. discUndocked marks
// the present lines gpioUndocked. Any other value marks them available, and only discNormal
// replays the pending puts.
Status Codec::do_put_Disconnected(Disconnects value) {
  disconnected_ = value;
  if (value == discDaisyChain) return S_OK;
  SetGpiosUnavailable(value == discUndocked ? gpioUndocked : gpioAvailable);
  if (value == discNormal) ReplayPendingFields();
  return S_OK;
}

void Codec::SetGpiosUnavailable(GpioUnavailable state) {
  // A line the model lacks stays absent: the dock coming and going does not
  // give the chip pins it never had.
  for (size_t i = 0; i < gpios_->size(); ++i) {
    // Lines are matched to GpioNames by position, the order in which CreateGpios pushes them.
    const Ref<IGPIO>& line = gpios_->at(i);
    if (line && HasGpioLine(static_cast<int>(i))) (void)line->put_Unavailable(state);  // always taken
  }
}

Status Codec::do_get_GpioMuxIndex(GpioNames* value) {
  *value = gpioMuxIndex_;
  return S_OK;
}

// The index is stored first, so a get returns it even when it names no line. Only an index that
// reaches a non-null line in the collection reconfigures that line.
Status Codec::do_put_GpioMuxIndex(GpioNames value) {
  // The type library refuses the virtual line: it cannot drive anything, so it cannot select the multiplexer.
  gpioMuxIndex_ = value;
  if (value == gpioUnassociated) return S_OK;
  // A value past the last line, including a negative one converted to size_t, is kept but
  // configures nothing.
  if (static_cast<size_t>(value) >= gpios_->size()) return S_OK;
  const Ref<IGPIO> line = gpios_->at(static_cast<size_t>(value));
  if (!line) return S_OK;
  // The select line is a plain output that starts at level 0. A line kind that
  // cannot take one of these settings refuses it; the rest still apply.
  (void)line->put_Input(0);
  (void)line->put_Sticky(0);
  (void)line->put_Inverted(0);
  (void)line->put_PinState(0);
  return S_OK;
}

Status Codec::do_get_GpioMuxType(GpioMuxTypes* value) {
  *value = gpioMuxType_;
  return S_OK;
}

// Only stored: any value is accepted and no hardware is touched.
Status Codec::do_put_GpioMuxType(GpioMuxTypes value) {
  gpioMuxType_ = value;
  return S_OK;
}

}  // namespace vexosrv
