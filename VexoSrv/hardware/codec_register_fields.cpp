// The codec's register-backed properties, one row each: where the field sits,
// which models have it, and what a get answers on the others.
#include "VexoSrv/hardware/codec_register_fields.h"

#include <array>

namespace vexosrv {

namespace {

using enum CodecField;
using enum FieldModels;
using enum MissingFieldGet;

constexpr CodecFieldRow Row(CodecField field, std::string_view name, ac97RegNums reg, int lowBit, int highBit,
                            FieldModels models, MissingFieldGet missing) {
  return {field,  name,   static_cast<uint32_t>(reg), lowBit, highBit, static_cast<uint32_t>(reg),
          lowBit, highBit, models, models, missing, true, false, false};
}

constexpr std::array<CodecFieldRow, kCodecFieldCount> MakeTable() {
  std::array<CodecFieldRow, kCodecFieldCount> rows = {
      Row(kADCInvert, "ADCInvert", ac97regAnalogSpecial, 11, 11, kFull, kClearCache),
      Row(kDACAInvert, "DACAInvert", ac97regAnalogSpecial, 10, 10, kFull, kZeroOnSmallModels),
      Row(kDACASwap, "DACASwap", ac97regIOMisc, 2, 2, kFull, kClearCache),
      Row(kDACBInvert, "DACBInvert", ac97regAnalogSpecial, 9, 9, kFull, kZeroKeepCache),
      Row(kDACBSwap, "DACBSwap", ac97regIOMisc, 3, 3, kFull, kClearCache),
      Row(kDACCLInvert, "DACCLInvert", ac97regAnalogSpecial, 8, 8, kFull, kZeroOnSmallModels),
      Row(kDACCRInvert, "DACCRInvert", ac97regAnalogSpecial, 7, 7, kFull, kZeroOnSmallModels),
      Row(kDACCSwap, "DACCSwap", ac97regIOMisc, 4, 4, kFull, kClearCache),
      Row(kGpioPower, "GpioPower", ac97regGpioEnable, 0, 0, kAll, kCached),
      Row(kHeadphone3dB, "Headphone3dB", ac97regIOMisc, 8, 8, kFull, kCached),
      Row(kHeadphoneDriveState, "HeadphoneDriveState", ac97regIOMisc, 0, 1, kFull, kLeaveCaller),
      Row(kJackSenseDoubleRate, "JackSenseDoubleRate", ac97regJackSenseTest, kJackSenseDoubleRateBit,
          kJackSenseDoubleRateBit, kAll, kCached),
      Row(kLineInputMuxSource, "LineInputMuxSource", ac97regJackInputSelect, 8, 10, kFullOnly, kLeaveCaller),
      Row(kMicInputMuxSource, "MicInputMuxSource", ac97regJackInputSelect, 0, 2, kFullOnly, kLeaveCaller),
      Row(kPin47Mode, "Pin47Mode", ac97regIOMisc, 5, 6, kFull, kCached),
      Row(kSpdifInMode, "SpdifInMode", ac97regIOMisc, 11, 12, kFull, kClearCache),
      Row(kVRefOutState, "VRefOutState", ac97regAnalogSpecial, 14, 15, kAll, kCached),
  };
  // On the second DAC pair's inversion a read is reported but never cached.
  rows[static_cast<size_t>(kDACBInvert)].cacheOnGet = false;
  // The headphone amplifier can be read on both full models but moved only on 09.
  rows[static_cast<size_t>(kHeadphoneDriveState)].putModels = kFullOnly;
  // The GPIO block reports "powered" in bit 0 and is switched by a power-down
  // bit 8: the property is the power state, the register the inverse.
  rows[static_cast<size_t>(kGpioPower)].putLowBit = 8;
  rows[static_cast<size_t>(kGpioPower)].putHighBit = 8;
  rows[static_cast<size_t>(kGpioPower)].invertOnPut = true;
  rows[static_cast<size_t>(kJackSenseDoubleRate)].booleanPut = true;
  return rows;
}

constexpr std::array<CodecFieldRow, kCodecFieldCount> kTable = MakeTable();

constexpr bool TableInFieldOrder() {
  for (size_t i = 0; i < kTable.size(); ++i) {
    if (static_cast<size_t>(kTable[i].field) != i) return false;
  }
  return true;
}
static_assert(TableInFieldOrder(), "one row per field, in the field order");

}  // namespace

const CodecFieldRow& CodecFieldInfo(CodecField field) { return kTable[static_cast<size_t>(field)]; }

bool ModelHasField(FieldModels models, AC97CodecID chip) {
  switch (models) {
    case FieldModels::kAll:
      return true;
    case FieldModels::kFull:
      return chip == kCodecModel09 || chip == kCodecModel08;
    case FieldModels::kFullOnly:
      return chip == kCodecModel09;
  }
  return false;
}

}  // namespace vexosrv
