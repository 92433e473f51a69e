/*
 * Exposes the bass manager's plug-in block through one EffectBlock made on the object's own driver
 * channel. Each getter fetches the block and reads a float or a whole-hertz integer at a byte
 * offset. Each setter rejects a non-finite value, fetches the block so its other fields hold the
 * driver's current values, changes one field, marks the changed groups and sends the whole block.
 * A refused fetch or send becomes kDriverBlockFailed, and the output is left as it was.
 */
#include "kreq/kreq_bass_mgr.h"

#include <cmath>
#include <limits>

#include "automation/error_info.h"
#include "driver/command_set.h"

namespace kreq {

using automation::Status;

namespace {

// A refused read or write is the driver's "function failed", not a failure status.
Status BlockFailed() { return automation::kDriverBlockFailed; }

Status NotFinite() { return automation::Error(automation::E_INVALIDARG, "a bass-manager value must be finite"); }

}  // namespace

// The constructor only prepares the block's kind and size; nothing is read from the driver until a
// member runs.
KreqBassMgr::KreqBassMgr(std::shared_ptr<KreqContext> context) : block_(context->MakeDriver()) {
  block_.Reset(driver::kEffectBassManager, 0, kBlockSize);
}

Status KreqBassMgr::Get(size_t offset, float* value) {
  if (automation::Failed(block_.Fetch())) return BlockFailed();
  *value = block_.F32(offset);
  return automation::S_OK;
}

Status KreqBassMgr::GetHz(size_t offset, float* value) {
  if (automation::Failed(block_.Fetch())) return BlockFailed();
  *value = static_cast<float>(static_cast<int32_t>(block_.U32(offset)));
  return automation::S_OK;
}

// Both group bits are set to the given flags on every send, so a bit the caller does not ask for
// is written as off.
Status KreqBassMgr::Write(bool submix, bool channel) {
  block_.SetBit(kSubmixBit, submix);
  block_.SetBit(kChannelBit, channel);
  return automation::Failed(block_.Send()) ? BlockFailed() : automation::S_OK;
}

Status KreqBassMgr::Put(size_t offset, float value, bool submix, bool channel) {
  if (!std::isfinite(value)) return NotFinite();
  if (automation::Failed(block_.Fetch())) return BlockFailed();
  block_.SetF32(offset, value);
  return Write(submix, channel);
}

Status KreqBassMgr::PutHz(size_t offset, float value, bool submix, bool channel) {
  if (!std::isfinite(value)) return NotFinite();
  if (automation::Failed(block_.Fetch())) return BlockFailed();
  // Whole hertz, truncated toward zero, held at the 32-bit limits.
  const double hz = std::trunc(static_cast<double>(value));
  // 440.9 becomes 440, -3.7 becomes -3, and 1e10 is held at 2147483647.
  const double held = std::fmin(std::fmax(hz, std::numeric_limits<int32_t>::min()), std::numeric_limits<int32_t>::max());
  block_.SetU32(offset, static_cast<uint32_t>(static_cast<int32_t>(held)));
  return Write(submix, channel);
}

// Channel n's gain is the float at 108 + 4n, so channel 0 is at 108 and channel 5 at 128; both
// groups are marked.
Status KreqBassMgr::do_SetChannelGain(int32_t nChan, float fGain) {
  if (!std::isfinite(fGain)) return NotFinite();
  if (automation::Failed(block_.Fetch())) return BlockFailed();
  block_.SetF32(kChannelGains + 4 * static_cast<size_t>(nChan), fGain);
  return Write(true, true);
}

Status KreqBassMgr::do_GetChannelGain(int32_t nChan, float* fGain) {
  return Get(kChannelGains + 4 * static_cast<size_t>(nChan), fGain);
}

Status KreqBassMgr::do_get_bBypass(int16_t* value) {
  if (automation::Failed(block_.Fetch())) return BlockFailed();
  *value = block_.Bit(EffectBlock::kBypass) ? 1 : 0;
  return automation::S_OK;
}

Status KreqBassMgr::do_put_bBypass(int16_t value) {
  if (automation::Failed(block_.Fetch())) return BlockFailed();
  block_.SetBit(EffectBlock::kBypass, value != 0);
  return Write(true, true);
}

// Starts from a freshly reset block and reads it. It then writes both filter widths as 1.0 and
// both filter kinds as fixed words, and sends with neither group bit set.
Status KreqBassMgr::do_Init() {
  block_.Reset(driver::kEffectBassManager, 0, kBlockSize);
  if (automation::Failed(block_.Fetch())) return BlockFailed();
  block_.SetF32(kChanFilterWidth, 1.0f);
  block_.SetF32(kSubmixFilterWidth, 1.0f);
  block_.SetU32(kChanFilterKind, 0x13F01);
  block_.SetU32(kSubmixFilterKind, 0x10102);
  return Write(false, false);
}

}  // namespace kreq
