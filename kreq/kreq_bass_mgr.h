// "Kreq.KreqBassMgr": the bass manager's 156-byte plug-in block. Every member
// reads the block first; a read or write the driver refuses answers 1627 and
// leaves the output untouched.
#pragma once

#include "automation/object.h"
#include "kreq/effect_block.h"
#include "kreq/kreq_context.h"
#include "kreq/kreq_interfaces.h"

namespace kreq {

// One automation object per block; every member goes through the private helpers, which share
// block_.
class KreqBassMgr final : public automation::Object<IKreqBassMgr> {
 public:
  // The offsets below are byte offsets into this block; the last field, at 152, ends exactly at
  // 156.
  static constexpr uint32_t kBlockSize = 156;
  // Channel gains are six 4-byte floats from 108 through 128, ending where the submix filter kind
  // starts at 132.
  static constexpr size_t kChanFilterKind = 12, kChanEqFreq = 16, kChanFilterWidth = 20, kChanEqGain = 24,
                          kChannelGains = 108, kSubmixFilterKind = 132, kSubmixEqFreq = 136, kSubmixFilterWidth = 140,
                          kSubmixEqGain = 144, kSubmixLevel = 148, kSubmixReturnLevel = 152;
  // Flag bits in the block, one per group of fields.
  static constexpr uint32_t kSubmixBit = 0x2, kChannelBit = 0x4;
  static constexpr int32_t kChannels = 6;

  explicit KreqBassMgr(std::shared_ptr<KreqContext> context);

 protected:
  // The two submix levels mark both groups; the submix EQ setters mark only the submix group, and
  // the channel EQ setters only the channel group.
  automation::Status do_get_SubmixLevel(float* value) override { return Get(kSubmixLevel, value); }
  automation::Status do_put_SubmixLevel(float value) override { return Put(kSubmixLevel, value, true, true); }
  automation::Status do_get_SubmixReturnLevel(float* value) override { return Get(kSubmixReturnLevel, value); }
  automation::Status do_put_SubmixReturnLevel(float value) override { return Put(kSubmixReturnLevel, value, true, true); }
  // Frequencies go through GetHz and PutHz, since the block holds them as whole hertz in a 32-bit
  // integer.
  automation::Status do_get_SubmixEqFreq(float* value) override { return GetHz(kSubmixEqFreq, value); }
  automation::Status do_put_SubmixEqFreq(float value) override { return PutHz(kSubmixEqFreq, value, true, false); }
  automation::Status do_get_SubmixEqGain(float* value) override { return Get(kSubmixEqGain, value); }
  automation::Status do_put_SubmixEqGain(float value) override { return Put(kSubmixEqGain, value, true, false); }
  automation::Status do_get_ChanEqFreq(float* value) override { return GetHz(kChanEqFreq, value); }
  automation::Status do_put_ChanEqFreq(float value) override { return PutHz(kChanEqFreq, value, false, true); }
  automation::Status do_get_ChanEqGain(float* value) override { return Get(kChanEqGain, value); }
  automation::Status do_put_ChanEqGain(float value) override { return Put(kChanEqGain, value, false, true); }
  automation::Status do_SetChannelGain(int32_t nChan, float fGain) override;
  automation::Status do_GetChannelGain(int32_t nChan, float* fGain) override;
  automation::Status do_get_bBypass(int16_t* value) override;
  automation::Status do_put_bBypass(int16_t value) override;
  automation::Status do_Init() override;

 private:
  automation::Status Get(size_t offset, float* value);
  automation::Status GetHz(size_t offset, float* value);
  automation::Status Put(size_t offset, float value, bool submix, bool channel);
  automation::Status PutHz(size_t offset, float value, bool submix, bool channel);
  // Marks the groups the write changes and sends the block: S_OK or 1627.
  automation::Status Write(bool submix, bool channel);

  // Holds the contents of the last fetch; every setter fetches before it changes a field, so the
  // block it sends starts from the driver's current values.
  EffectBlock block_;
};

}  // namespace kreq
