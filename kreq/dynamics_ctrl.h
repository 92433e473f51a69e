// "Kreq.DynamicsCtrl": one of the driver's two dynamics processors (compressor
// and noise gate) at an output or input stage. Every member succeeds whatever the
// driver answers, except Init, which answers its read.
#pragma once

#include "automation/object.h"
#include "kreq/effect_block.h"
#include "kreq/kreq_context.h"
#include "kreq/kreq_interfaces.h"

namespace kreq {

// Each property maps to a float field or a bit of the flags word in the parameter block. The
// overrides forward to four private helpers that fetch before a read and send after a write.
class DynamicsCtrl final : public automation::Object<IDynamicsCtrl> {
 public:
  // 48 = the 12-byte header plus nine 4-byte fields, at offsets 12 through 44.
  static constexpr uint32_t kBlockSize = 48;
  // The signal-level block is exactly the 12-byte header size.
  static constexpr uint32_t kSignalLevelSize = 12;
  // Fields after the header.
  static constexpr size_t kCompThresh = 12, kCompRatio = 16, kCompAttack = 20, kCompRelease = 24, kMakeupGain = 28,
                          kGateThresh = 32, kGateRatio = 36, kGateAttack = 40, kGateRelease = 44;
  // Bits of the flags word at offset 8. EffectBlock::kBypass is 0x1, so these three bits never
  // overlap it.
  static constexpr uint32_t kPeakBit = 0x2, kGateBit = 0x4, kCompressorBit = 0x8;

  // Each block owns the result of its own MakeDriver call.
  explicit DynamicsCtrl(std::shared_ptr<KreqContext> context)
      : block_(context->MakeDriver()), level_(context->MakeDriver()) {}

 protected:
  // Bypass is the bypass bit that is common to every effect block.
  automation::Status do_get_Bypass(int32_t* value) override { return GetBit(EffectBlock::kBypass, value); }
  automation::Status do_put_Bypass(int32_t value) override { return PutBit(EffectBlock::kBypass, value); }
  // Each get fetches the whole block first, so it reflects the driver's values when that read
  // succeeds; each put sends the whole block with only one field changed.
  automation::Status do_get_CompAttack(float* value) override { return Get(kCompAttack, value); }
  automation::Status do_put_CompAttack(float value) override { return Put(kCompAttack, value); }
  automation::Status do_get_GateAttack(float* value) override { return Get(kGateAttack, value); }
  automation::Status do_put_GateAttack(float value) override { return Put(kGateAttack, value); }
  automation::Status do_get_CompRelease(float* value) override { return Get(kCompRelease, value); }
  automation::Status do_put_CompRelease(float value) override { return Put(kCompRelease, value); }
  automation::Status do_get_GateRelease(float* value) override { return Get(kGateRelease, value); }
  automation::Status do_put_GateRelease(float value) override { return Put(kGateRelease, value); }
  automation::Status do_get_CompRatio(float* value) override { return Get(kCompRatio, value); }
  automation::Status do_put_CompRatio(float value) override { return Put(kCompRatio, value); }
  automation::Status do_get_GateRatio(float* value) override { return Get(kGateRatio, value); }
  automation::Status do_put_GateRatio(float value) override { return Put(kGateRatio, value); }
  // Any nonzero value sets the bit and zero clears it; a get answers 1 or 0.
  automation::Status do_get_CompressorEnabled(int32_t* value) override { return GetBit(kCompressorBit, value); }
  automation::Status do_put_CompressorEnabled(int32_t value) override { return PutBit(kCompressorBit, value); }
  automation::Status do_get_GateEnabled(int32_t* value) override { return GetBit(kGateBit, value); }
  automation::Status do_put_GateEnabled(int32_t value) override { return PutBit(kGateBit, value); }
  automation::Status do_get_CompThreshDB(float* value) override { return Get(kCompThresh, value); }
  automation::Status do_put_CompThreshDB(float value) override { return Put(kCompThresh, value); }
  automation::Status do_get_GateThreshDB(float* value) override { return Get(kGateThresh, value); }
  automation::Status do_put_GateThreshDB(float value) override { return Put(kGateThresh, value); }
  automation::Status do_get_MakeupGainDB(float* value) override { return Get(kMakeupGain, value); }
  automation::Status do_put_MakeupGainDB(float value) override { return Put(kMakeupGain, value); }
  automation::Status do_get_LevelDetectAlgorithm(COMPLIMITER_LEVEL_DETECT_ALGORITHM* value) override;
  automation::Status do_put_LevelDetectAlgorithm(COMPLIMITER_LEVEL_DETECT_ALGORITHM value) override;
  // Must run before the others, because it sizes and heads both blocks.
  automation::Status do_Init(EFFECT_POSITION position) override;
  automation::Status do_get_SignalLevelRegion(int32_t* value) override;

 private:
  // The offset is one of the field offsets above; an offset past the end reads 0.
  automation::Status Get(size_t offset, float* value);
  automation::Status Put(size_t offset, float value);
  automation::Status GetBit(uint32_t bit, int32_t* value);
  automation::Status PutBit(uint32_t bit, int32_t value);

  // The driver's last answer, plus any local edits not yet sent.
  EffectBlock block_;
  EffectBlock level_;  // the signal-level block of the same processor
};

}  // namespace kreq
