#pragma once

#include <memory>
#include <string>

#include "VexoSrv/VexoSrv_interfaces.h"
#include "automation/object.h"
#include "settings/store.h"

namespace vexosrv {

// The settings gateway of the object model; the store does the work.
class BrvRegistry final : public automation::Object<IBrvRegistry> {
 public:
  BrvRegistry();  // the settings files named by the environment, no driver tree yet
  explicit BrvRegistry(std::shared_ptr<settings::Store> store);

  // The store, for the Application (it names the driver tree once found) and
  // for in-process readers.
  settings::Store& store() { return *store_; }

 protected:
  automation::Status do_SetValue(RegistrySelect bGlobal, const std::string& bstrValueKey,
                                 const std::string& bstrValueName, int32_t dwType, int32_t lData, int32_t cbSize,
                                 int32_t* bSuccess) override;
  automation::Status do_GetValue(RegistrySelect bGlobal, const std::string& bstrValueKey,
                                 const std::string& bstrValueName, int32_t dwType, int32_t* lpData, int32_t cbSize,
                                 int32_t* bSuccess) override;
  automation::Status do_CreateKey(RegistrySelect bGlobal, const std::string& bstrKeyName, int32_t* phKey) override;
  automation::Status do_OpenKey(int32_t* phKey, const std::string& bstrKeyName, RegistrySelect bGlobal,
                                int32_t bReadOnly) override;
  automation::Status do_GetString(RegistrySelect bGlobal, const std::string& bstrValueKey,
                                  const std::string& bstrValueName, int32_t dwType, std::string* lpbstrStr,
                                  int32_t cbSize, int32_t* bSuccess) override;

 private:
  std::shared_ptr<settings::Store> store_;
};

}  // namespace vexosrv
