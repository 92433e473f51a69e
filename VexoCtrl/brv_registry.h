// "VexoCtrl.BrvRegistry": single values of at most four bytes, per user under
// "Software\Brivanor" or in the driver's own tree, for the application whose
// handle Init was given. Every bSuccess receives 0 or -1.
#pragma once

#include <memory>

#include "VexoCtrl/application_core.h"
#include "VexoCtrl/vexoctrl_context.h"
#include "automation/object.h"

namespace vexoctrl {

class BrvRegistry final : public automation::Object<IBrvRegistry> {
 public:
  explicit BrvRegistry(std::shared_ptr<VexoCtrlContext> context) : context_(std::move(context)) {}

 protected:
  automation::Status do_GetValue(RegistrySelect bGlobal, const std::string& bstrValueKey,
                                 const std::string& bstrValueName, int32_t dwType, int32_t* lpData, int32_t cbSize,
                                 int32_t* bSuccess) override;
  automation::Status do_SetValue(RegistrySelect bGlobal, const std::string& bstrValueKey,
                                 const std::string& bstrValueName, int32_t dwType, int32_t lData, int32_t cbSize,
                                 int32_t* bSuccess) override;
  automation::Status do_Init(int32_t hApplication) override;

 private:
  std::shared_ptr<VexoCtrlContext> context_;
  std::shared_ptr<ApplicationCore> application_;
};

// E_INVALIDARG saying no application has `handle`.
automation::Status NoSuchApplication(int32_t handle);

}  // namespace vexoctrl
