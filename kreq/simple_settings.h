// "Kreq.SimpleSPDIF" (the S/PDIF output restored from the user's settings, as the
// session monitor does it) and "Kreq.SimpleCfg" (one settings value read or
// written, per user under "Software\Brivanor" or in the driver's own tree).
#pragma once

#include <memory>

#include "automation/object.h"
#include "driver/interface_brivanor_driver.h"
#include "kreq/kreq_context.h"
#include "kreq/kreq_interfaces.h"
#include "settings/store.h"

namespace kreq {

class SimpleSPDIF final : public automation::Object<ISimpleSPDIF> {
 public:
  static constexpr const char* kKey = "Settings";
  static constexpr const char* kEnabledName = "CPL_SpdifTransmitterEnabledByUser";  // one byte
  static constexpr const char* kRateName = "CPL_FixedDigitalOutRate";

  explicit SimpleSPDIF(std::shared_ptr<KreqContext> context)
      : driver_(context->MakeDriver()), store_(std::make_unique<settings::Store>(context->SettingsLocations())) {}

 protected:
  automation::Status do_RestoreUserSettings() override;
  automation::Status do_Init() override;

 private:
  std::unique_ptr<driver::CInterfaceBrivanorDriver> driver_;
  std::unique_ptr<settings::Store> store_;
};

class SimpleCfg final : public automation::Object<ISimpleCfg> {
 public:
  explicit SimpleCfg(std::shared_ptr<KreqContext> context)
      : driver_(context->MakeDriver()), store_(std::make_unique<settings::Store>(context->SettingsLocations())) {}

 protected:
  automation::Status do_GetValue(int32_t bGlobal, const std::string& bstrValueKey, const std::string& bstrValueName,
                                 int32_t* pdwType, int32_t* lpData, int32_t cbSize, int32_t* hres) override;
  automation::Status do_SetValue(int32_t bGlobal, const std::string& bstrValueKey, const std::string& bstrValueName,
                                 int32_t dwType, int32_t lData, int32_t cbSize, int32_t* hres) override;
  automation::Status do_Init(int32_t bDevRequired, int32_t* hres) override;

 private:
  std::unique_ptr<driver::CInterfaceBrivanorDriver> driver_;
  std::unique_ptr<settings::Store> store_;
};

}  // namespace kreq
