// "VexoCtrl.EQBand": one driver band. It holds its 16-byte record, whose flags
// address the band in the driver, and moves only that record: a get fetches it
// (keeping the last values when the driver does not answer), a put changes one
// field and sends it, answering S_FALSE when the driver does not take it. Its
// values are stored under "Settings\EQ\Band" index + 1.
#pragma once

#include <memory>
#include <string>

#include "VexoCtrl/application_core.h"
#include "VexoCtrl/vexoctrl_context.h"
#include "automation/object.h"

namespace vexoctrl {

class EQBand final : public automation::Object<IEQBand> {
 public:
  // Band keys exist for twenty bands.
  static constexpr int32_t kMaxBands = 20;

  explicit EQBand(std::shared_ptr<VexoCtrlContext> context) : context_(std::move(context)) {}

  const driver::EqBandRecord& record() const { return record_; }
  static std::string BandKey(int32_t index);

 protected:
  automation::Status do_Init(int32_t hApplication, int32_t hEQ, int16_t BandIndex) override;
  automation::Status do_get_Frequency(int16_t channel, int32_t* value) override;
  automation::Status do_put_Frequency(int16_t channel, int32_t value) override;
  automation::Status do_get_Gain(int16_t channel, double* value) override;
  automation::Status do_put_Gain(int16_t channel, double value) override;
  automation::Status do_get_Type(int16_t channel, int16_t* value) override;
  automation::Status do_put_Type(int16_t channel, int16_t value) override;
  automation::Status do_get_Bandwidth(int16_t channel, double* value) override;
  automation::Status do_put_Bandwidth(int16_t channel, double value) override;
  automation::Status do_get_Flags(int16_t channel, int32_t* value) override;
  automation::Status do_put_Flags(int16_t channel, int32_t value) override;
  automation::Status do_SaveSettingsToRegistry(RegistrySelect location) override;
  automation::Status do_LoadSettingsFromRegistry(RegistrySelect location) override;

 private:
  void Fetch();
  automation::Status Send();
  automation::Status PutFloat(float driver::EqBandRecord::*field, double value, const char* what);

  std::shared_ptr<VexoCtrlContext> context_;
  std::shared_ptr<ApplicationCore> application_;
  int32_t index_ = 0;
  driver::EqBandRecord record_;
};

}  // namespace vexoctrl
