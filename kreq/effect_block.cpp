/*
 * Keeps one effect's parameter bytes and moves them to and from the driver through the channel it
 * owns. Reset lays out the header. Fetch sends the held bytes as the request and takes the reply
 * only when it has the full size. Send writes the held bytes back. The field accessors ignore any
 * offset that would run past the end: they read zero and write nothing.
 */
#include "kreq/effect_block.h"

#include "automation/error_info.h"
#include "driver/command_set.h"
#include "driver/interface_brivanor_driver.h"
#include "kreq/system_status.h"

namespace kreq {

using automation::Status;

EffectBlock::EffectBlock(std::unique_ptr<driver::CInterfaceBrivanorDriver> driver) : driver_(std::move(driver)) {}

EffectBlock::~EffectBlock() = default;

// The size goes at offset 0, the effect at 4 and the stage at 6; the flags at 8 stay zero. For
// example, Reset(e, s, 48) makes a 48-byte block whose first word is 48.
void EffectBlock::Reset(uint16_t effect, uint16_t stage, uint32_t size) {
  bytes_.assign(size, 0);
  driver::StoreU32(bytes_, 0, size);
  driver::StoreU16(bytes_, 4, effect);
  driver::StoreU16(bytes_, 6, stage);
}

Status EffectBlock::Fetch() { return Fetch(driver::IOCTL_PLUGIN_GET_CTRLS); }

Status EffectBlock::Fetch(uint32_t code) {
  if (bytes_.empty()) return automation::Error(automation::E_UNEXPECTED, "the block is not chosen before Init");
  // The reply buffer has the held size, so any shorter answer can be caught below.
  std::vector<uint8_t> reply(bytes_.size());
  uint32_t got = 0;
  // The held block is the request input, so its header tells the driver which effect and stage are
  // meant.
  const int error = driver_->SendRequest(code, bytes_, reply, &got);
  if (error != 0) return automation::Error(SystemErrorStatus(static_cast<uint32_t>(error)), "the driver did not give the block");
  // A block of another size is not taken at all.
  if (got != reply.size()) {
    return automation::Error(automation::E_FAIL, "the driver's block has " + std::to_string(got) + " bytes, not " +
                                                     std::to_string(reply.size()));
  }
  // The block is replaced as a whole, and only after both checks pass.
  bytes_ = std::move(reply);
  return automation::S_OK;
}

Status EffectBlock::Send() {
  if (bytes_.empty()) return automation::Error(automation::E_UNEXPECTED, "the block is not chosen before Init");
  // A write expects no reply, so it passes an empty output buffer and no byte count.
  const int error = driver_->SendRequest(driver::IOCTL_PLUGIN_SET_CTRLS, bytes_, {}, nullptr);
  if (error != 0) return automation::Error(SystemErrorStatus(static_cast<uint32_t>(error)), "the driver refused the block");
  return automation::S_OK;
}

// For example, offset 46 in a 48-byte block needs bytes up to 50, which is past 48, so the read
// gives 0.
uint32_t EffectBlock::U32(size_t offset) const { return offset + 4 <= bytes_.size() ? driver::LoadU32(bytes_, offset) : 0; }

void EffectBlock::SetU32(size_t offset, uint32_t value) {
  if (offset + 4 <= bytes_.size()) driver::StoreU32(bytes_, offset, value);
}

float EffectBlock::F32(size_t offset) const { return offset + 4 <= bytes_.size() ? driver::LoadF32(bytes_, offset) : 0.0f; }

void EffectBlock::SetF32(size_t offset, float value) {
  if (offset + 4 <= bytes_.size()) driver::StoreF32(bytes_, offset, value);
}

}  // namespace kreq
