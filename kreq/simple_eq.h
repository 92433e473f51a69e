// "Kreq.SimpleEQ": the automation face of one band engine. Every hres receives
// the status its member returns.
#pragma once

#include <memory>

#include "automation/object.h"
#include "kreq/eq_band_engine.h"
#include "kreq/kreq_interfaces.h"

namespace kreq {

// Automation object for a single band engine, with one member for each ISimpleEQ member.
class SimpleEQ final : public automation::Object<ISimpleEQ> {
 public:
  // The context moves into the engine, which is the only place it is stored.
  explicit SimpleEQ(std::shared_ptr<KreqContext> context) : engine_(std::move(context)) {}

  // In-process callers can drive the engine directly; because this is the same engine_, changes
  // made through it show up in every automation member.
  CEQBandEngine& engine() { return engine_; }

 protected:
  automation::Status do_GetEqBw(int32_t band, double* value) override;
  automation::Status do_GetEqFrequency(int32_t band, int32_t* value) override;
  automation::Status do_GetEqGain(int32_t band, double* value) override;
  automation::Status do_GetEqType(int32_t band, int32_t* value) override;
  automation::Status do_Init(int32_t bDevRequired, int32_t MaxBandsIfNoDev, int32_t* hres) override;
  automation::Status do_LoadBandSettingsFromRegistry(int32_t bGlobal, int32_t* hres) override;
  automation::Status do_SaveBandSettingsToRegistry(int32_t bGlobal, int32_t* hres) override;
  automation::Status do_SetEqBw(int32_t band, double value, int32_t* hres) override;
  automation::Status do_SetEqFrequency(int32_t band, int32_t value, int32_t* hres) override;
  automation::Status do_SetEqGain(int32_t band, double value, int32_t* hres) override;
  automation::Status do_SetEqType(int32_t band, int32_t value, int32_t* hres) override;
  automation::Status do_ApplyBandSettingsToDevice(int32_t* hres) override;
  automation::Status do_SetRegistryAutoPropagationMode(int32_t bOn, int32_t bGlobal) override;
  automation::Status do_GetBandCount(int32_t* value) override;
  automation::Status do_LoadBandSettingsFromDevice(int32_t* hres) override;
  automation::Status do_SetDeviceAutoPropagationMode(int32_t bOn) override;
  automation::Status do_LoadDefaultBandSettings(int32_t* hres) override;
  automation::Status do_GetRealBandCount(int32_t* value) override;
  automation::Status do_get_Bypass(int32_t* value) override;
  automation::Status do_put_Bypass(int32_t value) override;

 private:
  // Shared helper for the four band getters: it validates the band, then copies the field chosen
  // by field into value, cast to T.
  template <class T, class Field>
  automation::Status ReadBand(int32_t band, T* value, Field field) const;

  // The object's only state, so all the behaviour lives in the engine.
  CEQBandEngine engine_;
};

}  // namespace kreq
