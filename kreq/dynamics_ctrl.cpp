/*
 * Implements the dynamics processor over two effect blocks. A read fetches the block from the
 * driver and then reads one field from it; a write changes the field in the held copy and sends
 * the whole block back. Init picks the effect and stage from the position and must come first.
 * Before Init both blocks are empty, so Fetch and Send fail, field reads give zero and field
 * writes do nothing.
 */
#include "kreq/dynamics_ctrl.h"

#include "automation/error_info.h"
#include "driver/command_set.h"

namespace kreq {

using automation::Status;

// The driver's answer is not reported: a get gives the block as last read.
Status DynamicsCtrl::Get(size_t offset, float* value) {
  (void)block_.Fetch();
  *value = block_.F32(offset);
  return automation::S_OK;
}

Status DynamicsCtrl::Put(size_t offset, float value) {
  block_.SetF32(offset, value);
  (void)block_.Send();
  return automation::S_OK;
}

Status DynamicsCtrl::GetBit(uint32_t bit, int32_t* value) {
  (void)block_.Fetch();
  *value = block_.Bit(bit) ? 1 : 0;
  return automation::S_OK;
}

Status DynamicsCtrl::PutBit(uint32_t bit, int32_t value) {
  block_.SetBit(bit, value != 0);
  (void)block_.Send();
  return automation::S_OK;
}

// A set peak bit means peak detection; a clear bit means RMS.
Status DynamicsCtrl::do_get_LevelDetectAlgorithm(COMPLIMITER_LEVEL_DETECT_ALGORITHM* value) {
  int32_t peak = 0;
  (void)GetBit(kPeakBit, &peak);
  *value = peak != 0 ? COMPLIMITER_LEVEL_DETECT_ALGORITHM_PEAK : COMPLIMITER_LEVEL_DETECT_ALGORITHM_RMS;
  return automation::S_OK;
}

// Any value other than PEAK clears the bit and so selects RMS.
Status DynamicsCtrl::do_put_LevelDetectAlgorithm(COMPLIMITER_LEVEL_DETECT_ALGORITHM value) {
  return PutBit(kPeakBit, value == COMPLIMITER_LEVEL_DETECT_ALGORITHM_PEAK ? 1 : 0);
}

Status DynamicsCtrl::do_Init(EFFECT_POSITION position) {
  uint16_t effect = 0;
  uint16_t stage = 0;
  // For example, INPUT_STAGE_2 gives kEffectDynamics2 with stage 1; both output positions use
  // stage 0.
  switch (position) {
    case EFFECT_POSITION_OUTPUT_STAGE_1: effect = driver::kEffectDynamics1; stage = 0; break;
    case EFFECT_POSITION_OUTPUT_STAGE_2: effect = driver::kEffectDynamics2; stage = 0; break;
    case EFFECT_POSITION_INPUT_STAGE_1: effect = driver::kEffectDynamics1; stage = 1; break;
    case EFFECT_POSITION_INPUT_STAGE_2: effect = driver::kEffectDynamics2; stage = 1; break;
    default: return automation::Error(automation::E_FAIL, "no dynamics processor at position " + std::to_string(position));
  }
  // Both blocks get the same effect and stage. The level block is 12 bytes long, so the word at
  // offset 8 is its last.
  level_.Reset(effect, stage, kSignalLevelSize);
  block_.Reset(effect, stage, kBlockSize);
  // If this read fails, the block stays as Reset left it: the header, then zeros.
  return block_.Fetch();
}

Status DynamicsCtrl::do_get_SignalLevelRegion(int32_t* value) {
  (void)level_.Fetch(driver::IOCTL_GET_SIGNAL_LEVEL);
  *value = static_cast<int32_t>(level_.U32(8));
  return automation::S_OK;
}

}  // namespace kreq
