/*
 * Gives the automation settings object its two calls, which forward to the application core that
 * the handle passed to Init names. A missing application is a call error, but a value that cannot
 * be read or written is not: the call still returns S_OK and reports the outcome only through
 * bSuccess.
 */
#include "VexoCtrl/brv_registry.h"

#include "automation/error_info.h"

namespace vexoctrl {

using automation::Status;

namespace {

constexpr int32_t kSucceeded = 0;
constexpr int32_t kFailed = -1;

}  // namespace

Status NoSuchApplication(int32_t handle) {
  return automation::Error(automation::E_INVALIDARG, "no application has the handle " + std::to_string(handle));
}

Status BrvRegistry::do_Init(int32_t hApplication) {
  std::shared_ptr<ApplicationCore> application = context_->applications->Find(hApplication);
  if (!application) return NoSuchApplication(hApplication);
  // The core is held from here on, so this object keeps working after the application object
  // itself is destroyed.
  application_ = std::move(application);
  return automation::S_OK;
}

Status BrvRegistry::do_GetValue(RegistrySelect bGlobal, const std::string& bstrValueKey,
                                const std::string& bstrValueName, int32_t dwType, int32_t* lpData, int32_t cbSize,
                                int32_t* bSuccess) {
  *bSuccess = kFailed;
  // bSuccess is already -1 here, so even the not-initialised error leaves it defined.
  if (!application_) return automation::Error(automation::DISP_E_EXCEPTION, "BrvRegistry not Init'ed");
  if (application_->GetValue(bGlobal, bstrValueKey, bstrValueName, dwType, lpData, cbSize)) *bSuccess = kSucceeded;
  return automation::S_OK;
}

Status BrvRegistry::do_SetValue(RegistrySelect bGlobal, const std::string& bstrValueKey,
                                const std::string& bstrValueName, int32_t dwType, int32_t lData, int32_t cbSize,
                                int32_t* bSuccess) {
  *bSuccess = kFailed;
  if (!application_) return automation::Error(automation::DISP_E_EXCEPTION, "BrvRegistry not Init'ed");
  if (application_->SetValue(bGlobal, bstrValueKey, bstrValueName, dwType, lData, cbSize)) *bSuccess = kSucceeded;
  return automation::S_OK;
}

}  // namespace vexoctrl
