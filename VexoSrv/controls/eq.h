#pragma once

#include <cstdint>
#include <memory>

#include "VexoSrv/VexoSrv_defaults.h"
#include "VexoSrv/controls/controls_context.h"
#include "VexoSrv/controls/eq_bands.h"
#include "automation/object.h"
#include "automation/ref.h"

namespace vexosrv {

class PresetMgr;

// The equalizer: its bands, the band table they share with it (the context's),
// and the settings under "Settings\EQ\Band1".."Band10".
//
// Every change is written into the table and the whole table goes to the driver
// after the driver's pause, unless BatchUpdates holds it back; a get first takes
// the driver's table. A band index outside 0..9 is refused with E_INVALIDARG
// before anything is read, written or sent. A gain or bandwidth that is not a
// finite 32-bit float (NaN, infinity, or too large to be one) is refused the same way.
class EQ final : public automation::Object<IEQDefaults> {
 public:
  explicit EQ(std::shared_ptr<ControlsContext> context);
  ~EQ() override;

  static constexpr const char* kSettingsKey = "Settings\\EQ\\Band";
  static constexpr const char* kPresetKey = "Presets\\EQ";

  bool persistChanges() const { return persistChanges_; }
  bool batchUpdates() const { return batchUpdates_; }
  PresetMgr* presetMgr() const { return presetMgr_.get(); }
  EQBands* bands() const { return bands_.get(); }

 protected:
  automation::Status do_get_EQBands(automation::Ref<IEQBands>* value) override;
  automation::Status do_Init(int16_t numBands) override;
  automation::Status do_SetEqFrequency(int32_t band, int32_t channel, int32_t value) override;
  automation::Status do_GetEqFrequency(int32_t band, int32_t channel, int32_t* value) override;
  automation::Status do_SetEqGain(int32_t band, int32_t channel, double value) override;
  automation::Status do_GetEqGain(int32_t band, int32_t channel, double* value) override;
  automation::Status do_SetEqType(int32_t band, int32_t channel, int32_t value) override;
  automation::Status do_GetEqType(int32_t band, int32_t channel, int32_t* value) override;
  automation::Status do_SetEqBw(int32_t band, int32_t channel, double value) override;
  automation::Status do_GetEqBw(int32_t band, int32_t channel, double* value) override;
  automation::Status do_SaveSettingsToRegistry(RegistrySelect Location) override;
  automation::Status do_LoadSettingsFromRegistry(RegistrySelect Location) override;
  automation::Status do_get_PersistChanges(int32_t* value) override;
  automation::Status do_put_PersistChanges(int32_t value) override;
  automation::Status do_get_BatchUpdates(int32_t* value) override;
  automation::Status do_put_BatchUpdates(int32_t value) override;
  automation::Status do_get_PresetMgr(automation::Ref<IPresetMgr>* value) override;

 private:
  // The pause, then the table to the driver; nothing while batching.
  int Send();
  // The pause, then the driver's table into ours.
  int Fetch();
  // Writes into band `band`'s record, sends, and saves when asked to.
  template <class Change>
  automation::Status Set(int32_t band, Change change);
  // Takes the driver's table, reads band `band`'s record, and sends the table back.
  template <class Read>
  automation::Status Get(int32_t band, Read read);

  std::shared_ptr<ControlsContext> context_;
  automation::Ref<EQBands> bands_;
  automation::Ref<PresetMgr> presetMgr_;
  bool persistChanges_ = true;
  bool batchUpdates_ = false;
};

// A gain or bandwidth as the table holds it, or nothing when it is not a finite float.
bool ToTableFloat(double value, float* out);

}  // namespace vexosrv
