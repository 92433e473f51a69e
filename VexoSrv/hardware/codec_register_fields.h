#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "VexoSrv/VexoSrv_enums.h"

namespace vexosrv {

// The codec properties that are vendor register bit fields. The order is the
// order in which a returning dock codec replays the puts it missed.
enum class CodecField : uint8_t {
  kADCInvert,
  kDACAInvert,
  kDACASwap,
  kDACBInvert,
  kDACBSwap,
  kDACCLInvert,
  kDACCRInvert,
  kDACCSwap,
  kGpioPower,
  kHeadphone3dB,
  kHeadphoneDriveState,
  kJackSenseDoubleRate,
  kLineInputMuxSource,
  kMicInputMuxSource,
  kPin47Mode,
  kSpdifInMode,
  kVRefOutState,
};
inline constexpr size_t kCodecFieldCount = 17;

// Which codec models carry a field.
enum class FieldModels : uint8_t {
  kAll,
  kFull,          // kCodecModel09 and kCodecModel08
  kFullOnly,      // kCodecModel09
};

// What a get answers on a model that lacks the field.
enum class MissingFieldGet : uint8_t {
  kClearCache,          // the cache becomes 0 and 0 is returned
  kCached,              // the cached value
  kZeroOnSmallModels,   // 0 (cache cleared) on models 07, 04, 06; else the cached value
  kZeroKeepCache,       // 0, the cache untouched
  kLeaveCaller,         // success, the caller's variable as it was
};

struct CodecFieldRow {
  CodecField field;
  std::string_view name;
  uint32_t getRegister;  // page in bits 8..10
  int getLowBit;
  int getHighBit;
  uint32_t putRegister;
  int putLowBit;
  int putHighBit;
  FieldModels getModels;
  FieldModels putModels;
  MissingFieldGet missing;
  bool cacheOnGet;      // a successful read refreshes the cache
  bool invertOnPut;     // the register holds the inverse of the property
  bool booleanPut;      // any non-zero value is stored as 1
};

const CodecFieldRow& CodecFieldInfo(CodecField field);
bool ModelHasField(FieldModels models, AC97CodecID chip);

}  // namespace vexosrv
