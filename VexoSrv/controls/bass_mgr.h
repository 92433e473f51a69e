#pragma once

#include <cstdint>
#include <memory>

#include "VexoSrv/VexoSrv_defaults.h"
#include "VexoSrv/controls/controls_context.h"
#include "automation/object.h"
#include "automation/ref.h"
#include "driver/command_set.h"

namespace vexosrv {

class PresetMgr;

// The bass manager: a face on the driver's 152-byte control block. Every get
// takes the block from the driver (keeping the last copy when that fails);
// every change takes it, alters one field, marks what changed in the update
// bits and hands the whole block back, every byte it did not touch as it came.
// A change the driver refuses answers kDriverBlockFailed. Until the first
// successful fetch the copy is all zeros.
//
// Floats must be finite (NaN and infinities are refused with E_INVALIDARG
// before any exchange); a frequency beyond the block's 32-bit field is held at
// its limit. A channel outside 0..5 is refused the same way.
class BassMgr final : public automation::Object<IBassMgrDefaults> {
 public:
  explicit BassMgr(std::shared_ptr<ControlsContext> context);
  ~BassMgr() override;

  static constexpr const char* kPresetKey = "Presets\\BassMgr";
  static constexpr int32_t kChannels = 6;

  const driver::BassManagerBlock& copy() const { return block_; }
  PresetMgr* presetMgr() const { return presetMgr_.get(); }

 protected:
  automation::Status do_get_SubmixLevel(float* value) override;
  automation::Status do_put_SubmixLevel(float value) override;
  automation::Status do_get_SubmixReturnLevel(float* value) override;
  automation::Status do_put_SubmixReturnLevel(float value) override;
  automation::Status do_get_SubmixEqFreq(float* value) override;
  automation::Status do_put_SubmixEqFreq(float value) override;
  automation::Status do_get_SubmixEqGain(float* value) override;
  automation::Status do_put_SubmixEqGain(float value) override;
  automation::Status do_get_ChanEqFreq(float* value) override;
  automation::Status do_put_ChanEqFreq(float value) override;
  automation::Status do_get_ChanEqGain(float* value) override;
  automation::Status do_put_ChanEqGain(float value) override;
  automation::Status do_SetChannelGain(int32_t nChan, float fGain) override;
  automation::Status do_GetChannelGain(int32_t nChan, float* fGain) override;
  automation::Status do_get_bBypass(int16_t* value) override;
  automation::Status do_put_bBypass(int16_t value) override;
  automation::Status do_Init() override;
  automation::Status do_get_PresetMgr(automation::Ref<IPresetMgr>* value) override;

 private:
  // Which update bits a change sets.
  enum class Changed { kNothing, kSubmix, kChannel, kBoth };

  // The driver's block into the copy: S_OK or kDriverBlockFailed.
  automation::Status Fetch();
  // The copy to the driver with the update bits of `changed`.
  automation::Status Send(Changed changed);
  template <class Read>
  automation::Status Get(Read read);
  template <class Write>
  automation::Status Put(Changed changed, Write write);
  automation::Status PutFloat(float value, Changed changed, float driver::BassManagerBlock::*field);
  automation::Status PutFrequency(float value, Changed changed, int32_t driver::BassManagerBlock::*field);

  std::shared_ptr<ControlsContext> context_;
  driver::BassManagerBlock block_{};
  automation::Ref<PresetMgr> presetMgr_;
};

}  // namespace vexosrv
