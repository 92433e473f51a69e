// The driver's private equalizer: "Kreq.KreqEQBand" (one band's 40-byte plug-in
// block; each get and put answers its request, Bypass excepted),
// "Kreq.KreqEQBands" (the collection) and "Kreq.EQPrivate" (the bands the
// driver's summary block reports).
#pragma once

#include "automation/collection.h"
#include "automation/object.h"
#include "kreq/effect_block.h"
#include "kreq/kreq_context.h"
#include "kreq/kreq_interfaces.h"

namespace kreq {

// One equalizer band seen as a 40-byte effect block: each Get or Put reads or writes one 4-byte
// field at a fixed offset of block_, and do_Init picks the band.
class KreqEQBand final : public automation::Object<IKreqEQBand> {
 public:
  static constexpr uint32_t kBlockSize = 40;
  // Fields sit 4 bytes apart, which fits the 4-byte float and int32_t overloads; the last one
  // starts at 36 and ends at 40, exactly kBlockSize.
  static constexpr size_t kIndex = 12, kChannelMask = 16, kFilterType = 20, kGroup = 24, kFrequency = 28, kGain = 32,
                          kBandwidth = 36;

  // Each band builds its own driver from the context, so context must not be null.
  explicit KreqEQBand(std::shared_ptr<KreqContext> context) : block_(context->MakeDriver()) {}

 protected:
  automation::Status do_get_Frequency(float* value) override { return Get(kFrequency, value); }
  automation::Status do_put_Frequency(float value) override { return Put(kFrequency, value); }
  automation::Status do_Init(int32_t Index) override;
  automation::Status do_get_Bandwidth(float* value) override { return Get(kBandwidth, value); }
  automation::Status do_put_Bandwidth(float value) override { return Put(kBandwidth, value); }
  automation::Status do_get_GainDB(float* value) override { return Get(kGain, value); }
  automation::Status do_put_GainDB(float value) override { return Put(kGain, value); }
  automation::Status do_get_IdGroup(int32_t* value) override { return Get(kGroup, value); }
  automation::Status do_put_IdGroup(int32_t value) override { return Put(kGroup, value); }
  automation::Status do_get_FilterType(int32_t* value) override { return Get(kFilterType, value); }
  automation::Status do_put_FilterType(int32_t value) override { return Put(kFilterType, value); }
  automation::Status do_get_ChannelMask(int32_t* value) override { return Get(kChannelMask, value); }
  automation::Status do_put_ChannelMask(int32_t value) override { return Put(kChannelMask, value); }
  // The band index at offset 12 can only be read; no put member reaches it.
  automation::Status do_get_IdxBand(int32_t* value) override { return Get(kIndex, value); }
  // Flags use EffectBlock's shared kFlags offset, not one from this band's layout list.
  automation::Status do_get_Flags(int32_t* value) override { return Get(EffectBlock::kFlags, value); }
  automation::Status do_put_Flags(int32_t value) override { return Put(EffectBlock::kFlags, value); }
  automation::Status do_get_Bypass(int32_t* value) override;
  automation::Status do_put_Bypass(int32_t value) override;

 private:
  automation::Status Get(size_t offset, float* value);
  automation::Status Get(size_t offset, int32_t* value);
  automation::Status Put(size_t offset, float value);
  automation::Status Put(size_t offset, int32_t value);

  EffectBlock block_;
};

// The collection adds nothing of its own; all of its behaviour comes from automation::Collection.
class KreqEQBands final : public automation::Collection<IKreqEQBands, IKreqEQBand> {};

class EQPrivate final : public automation::Object<IEQPrivate> {
 public:
  static constexpr uint32_t kSummarySize = 96;
  static constexpr size_t kBandCount = 16;
  static constexpr uint32_t kMostBands = 2000;

  // context_ is kept for later use, while summary_ gets a driver of its own.
  explicit EQPrivate(std::shared_ptr<KreqContext> context) : context_(context), summary_(context->MakeDriver()) {}

 protected:
  automation::Status do_Init() override;
  // Hands back the bands_ reference as it currently stands and reports S_OK in every case.
  automation::Status do_GetBands(automation::Ref<IKreqEQBands>* bands) override {
    *bands = bands_;
    return automation::S_OK;
  }

 private:
  std::shared_ptr<KreqContext> context_;
  EffectBlock summary_;
  automation::Ref<KreqEQBands> bands_;
};

}  // namespace kreq
