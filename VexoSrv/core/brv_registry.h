#pragma once

#include <map>
#include <memory>
#include <optional>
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
  // Closes every key handle it still holds for anyone.
  ~BrvRegistry() override;

  // The store, for the Application (it names the driver tree once found) and
  // for in-process readers.
  settings::Store& store() { return *store_; }

  // Closes the key handles that `client` opened and did not close (it has left).
  void CloseKeysOf(const std::string& client);
  // The handles open through this object, for anyone.
  size_t OpenKeyCount() const { return owners_.size(); }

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
  automation::Status do_CloseKey(int32_t hKey) override;

 private:
  // Hands a new handle to the calling client.
  automation::Status Handing(std::optional<int32_t> handle, int32_t* phKey);

  std::shared_ptr<settings::Store> store_;
  // Who opened each handle: the calling client, "" in process.
  std::map<int32_t, std::string> owners_;
};

}  // namespace vexosrv
