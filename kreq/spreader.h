// "Kreq.Spreader": the stereo spreader's bypass; each member answers its request.
#pragma once

#include "automation/object.h"
#include "driver/command_set.h"
#include "kreq/effect_block.h"
#include "kreq/kreq_context.h"
#include "kreq/kreq_interfaces.h"

namespace kreq {

// Controls the spreader's bypass bit through a 12-byte effect block. do_Init must run first, since
// it sets the block's effect and size and fetches it. Get fetches again on every call, and put
// changes the bit in the last fetched contents and sends the whole block.
class Spreader final : public automation::Object<ISpreader> {
 public:
  static constexpr uint32_t kBlockSize = 12;

  explicit Spreader(std::shared_ptr<KreqContext> context) : block_(context->MakeDriver()) {}

 protected:
  automation::Status do_get_Bypass(int32_t* value) override {
    const automation::Status read = block_.Fetch();
    // value is written only when the fetch succeeds; the bit is reported as 1 or 0.
    if (automation::Succeeded(read)) *value = block_.Bit(EffectBlock::kBypass) ? 1 : 0;
    return read;
  }
  automation::Status do_put_Bypass(int32_t value) override {
    block_.SetBit(EffectBlock::kBypass, value != 0);
    return block_.Send();
  }
  automation::Status do_Init(int32_t dwFlags) override {
    // Selects the spreader effect with a block size of 12 bytes, so later Fetch and Send calls
    // know which block to use.
    block_.Reset(driver::kEffectSpreader, 0, kBlockSize);
    return block_.Fetch();
  }

 private:
  EffectBlock block_;
};

}  // namespace kreq
