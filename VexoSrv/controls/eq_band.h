#pragma once

#include <cstdint>
#include <memory>

#include "VexoSrv/VexoSrv_defaults.h"
#include "VexoSrv/controls/controls_context.h"
#include "automation/object.h"
#include "automation/ref.h"

namespace vexosrv {

class PresetMgr;

// One equalizer band: a face on its record of the shared band table. Gets read
// the table only; a put writes it and then, unless the equalizer is loading its
// settings, saves the equalizer's settings (with PersistChanges) and sends the
// table unless the equalizer is batching. A put answers 1 when the driver
// refused the table. Gain and bandwidth take only finite 32-bit floats.
class EQBand final : public automation::Object<IEQBandDefaults> {
 public:
  explicit EQBand(std::shared_ptr<ControlsContext> context);
  ~EQBand() override;

  static constexpr const char* kPresetKey = "Presets\\EQBands";

  int16_t index() const { return index_; }
  PresetMgr* presetMgr() const { return presetMgr_.get(); }

 protected:
  automation::Status do_get_Frequency(int32_t* value) override;
  automation::Status do_put_Frequency(int32_t value) override;
  automation::Status do_get_Gain(double* value) override;
  automation::Status do_put_Gain(double value) override;
  automation::Status do_get_Type(int16_t* value) override;
  automation::Status do_put_Type(int16_t value) override;
  automation::Status do_get_Bandwidth(double* value) override;
  automation::Status do_put_Bandwidth(double value) override;
  automation::Status do_Init(int16_t BandIndex) override;
  automation::Status do_get_Flags(int32_t* value) override;
  automation::Status do_put_Flags(int32_t value) override;
  automation::Status do_get_PresetMgr(automation::Ref<IPresetMgr>* value) override;

 private:
  driver::EqBandRecord& record() { return context_->EqTable().bands[static_cast<size_t>(index_)]; }
  // Saves and sends as a put does; the driver's error code, 0 when nothing was sent.
  int SendBand();
  automation::Status Put(auto change);

  std::shared_ptr<ControlsContext> context_;
  int16_t index_ = 0;  // always a band of the table: Init takes only 0..9
  automation::Ref<PresetMgr> presetMgr_;
};

}  // namespace vexosrv
