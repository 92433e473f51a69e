#include "VexoSrv/core/brv_registry.h"

#include "automation/status.h"

namespace vexosrv {

using automation::E_FAIL;
using automation::S_OK;

BrvRegistry::BrvRegistry() : store_(std::make_shared<settings::Store>()) {}

BrvRegistry::BrvRegistry(std::shared_ptr<settings::Store> store) : store_(std::move(store)) {}

automation::Status BrvRegistry::do_SetValue(RegistrySelect bGlobal, const std::string& bstrValueKey,
                                            const std::string& bstrValueName, int32_t dwType, int32_t lData,
                                            int32_t cbSize, int32_t* bSuccess) {
  *bSuccess = store_->SetValue(bGlobal, bstrValueKey, bstrValueName, dwType, lData, cbSize);
  return S_OK;
}

automation::Status BrvRegistry::do_GetValue(RegistrySelect bGlobal, const std::string& bstrValueKey,
                                            const std::string& bstrValueName, int32_t dwType, int32_t* lpData,
                                            int32_t cbSize, int32_t* bSuccess) {
  *bSuccess = store_->GetValue(bGlobal, bstrValueKey, bstrValueName, dwType, lpData, cbSize);
  return S_OK;
}

automation::Status BrvRegistry::do_CreateKey(RegistrySelect bGlobal, const std::string& bstrKeyName, int32_t* phKey) {
  const auto handle = store_->CreateKey(bGlobal, bstrKeyName);
  if (!handle) return E_FAIL;
  *phKey = *handle;
  return S_OK;
}

automation::Status BrvRegistry::do_OpenKey(int32_t* phKey, const std::string& bstrKeyName, RegistrySelect bGlobal,
                                           int32_t bReadOnly) {
  const auto handle = store_->OpenKey(bstrKeyName, bGlobal, bReadOnly != 0);
  if (!handle) return E_FAIL;
  *phKey = *handle;
  return S_OK;
}

automation::Status BrvRegistry::do_GetString(RegistrySelect bGlobal, const std::string& bstrValueKey,
                                             const std::string& bstrValueName, int32_t dwType, std::string* lpbstrStr,
                                             int32_t cbSize, int32_t* bSuccess) {
  *bSuccess = store_->GetString(bGlobal, bstrValueKey, bstrValueName, dwType, lpbstrStr, cbSize);
  return S_OK;
}

}  // namespace vexosrv
