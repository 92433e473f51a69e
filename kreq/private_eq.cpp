/*
 * Each KreqEQBand owns a block for one band. Its Init writes the band's index into the block and
 * fetches it. Getters fetch again and pass the fetch status through, while setters change one
 * field of the cached block and send it without fetching first. EQPrivate reads the driver's
 * summary for the band count and makes one band object per index.
 */
#include "kreq/private_eq.h"

#include "automation/error_info.h"
#include "driver/command_set.h"

namespace kreq {

using automation::Status;

Status KreqEQBand::do_Init(int32_t Index) {
  block_.Reset(driver::kEffectEqBand, 0, kBlockSize);
  // The index goes in before the fetch so that the request names the band.
  block_.SetU32(kIndex, static_cast<uint32_t>(Index));
  return block_.Fetch();
}

Status KreqEQBand::Get(size_t offset, float* value) {
  const Status read = block_.Fetch();
  // The output is written only when the fetch succeeds.
  if (automation::Succeeded(read)) *value = block_.F32(offset);
  return read;
}

Status KreqEQBand::Get(size_t offset, int32_t* value) {
  const Status read = block_.Fetch();
  if (automation::Succeeded(read)) *value = static_cast<int32_t>(block_.U32(offset));
  return read;
}

// Fields not set here keep whatever the last fetch or Init left in the block.
Status KreqEQBand::Put(size_t offset, float value) {
  block_.SetF32(offset, value);
  return block_.Send();
}

Status KreqEQBand::Put(size_t offset, int32_t value) {
  block_.SetU32(offset, static_cast<uint32_t>(value));
  return block_.Send();
}

// The bypass bit answers success whatever the driver says.
Status KreqEQBand::do_get_Bypass(int32_t* value) {
  (void)block_.Fetch();
  *value = block_.Bit(EffectBlock::kBypass) ? 1 : 0;
  return automation::S_OK;
}

Status KreqEQBand::do_put_Bypass(int32_t value) {
  block_.SetBit(EffectBlock::kBypass, value != 0);
  (void)block_.Send();
  return automation::S_OK;
}

Status EQPrivate::do_Init() {
  summary_.Reset(driver::kEffectEqBand, 0, kSummarySize);
  // The summary is read with its own request code rather than the block's usual fetch.
  const Status read = summary_.Fetch(driver::IOCTL_GET_EQ_SUMMARY);
  if (automation::Failed(read)) return read;
  const uint32_t count = summary_.U32(kBandCount);
  // A count of 0 or above kMostBands leaves bands_ as it was.
  if (count < 1 || count > kMostBands) {
    return automation::Error(automation::E_FAIL, "the driver reports " + std::to_string(count) + " bands, not 1.." +
                                                     std::to_string(kMostBands));
  }
  automation::Ref<KreqEQBands> bands = automation::MakeRef<KreqEQBands>();
  for (uint32_t index = 0; index < count; ++index) {
    automation::Ref<KreqEQBand> band = automation::MakeRef<KreqEQBand>(context_);
    bands->push_back(band);
    // A band the driver does not answer keeps its place with an empty block.
    (void)band->Init(static_cast<int32_t>(index));
  }
  bands_ = bands;
  return automation::S_OK;
}

}  // namespace kreq
