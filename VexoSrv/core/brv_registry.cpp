/*
 * Forwards settings reads and writes to a shared settings::Store and keeps track of which client
 * opened each key handle. CreateKey and OpenKey pass the store's optional handle through Handing,
 * which records the current caller in owners_. CloseKey, CloseKeysOf and the destructor close
 * handles in the store and drop their owner records. The value and string calls report the store's
 * answer through bSuccess and always return S_OK, so callers must check bSuccess rather than the
 * status.
 */
#include "VexoSrv/core/brv_registry.h"

#include <string>

#include "automation/caller.h"
#include "automation/error_info.h"
#include "automation/status.h"

namespace vexosrv {

using automation::E_FAIL;
using automation::E_INVALIDARG;
using automation::S_OK;

// The default constructor builds a new store of its own; the other constructor takes a store from
// outside, so more than one object can use the same store.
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

// An empty optional means the store could not create or open the key: the call returns E_FAIL and
// leaves phKey untouched. A handle the store hands out again overwrites its earlier owner in the
// map.
automation::Status BrvRegistry::Handing(std::optional<int32_t> handle, int32_t* phKey) {
  if (!handle) return E_FAIL;
  owners_[*handle] = std::string(automation::CurrentCaller());
  *phKey = *handle;
  return S_OK;
}

automation::Status BrvRegistry::do_CreateKey(RegistrySelect bGlobal, const std::string& bstrKeyName, int32_t* phKey) {
  return Handing(store_->CreateKey(bGlobal, bstrKeyName), phKey);
}

automation::Status BrvRegistry::do_OpenKey(int32_t* phKey, const std::string& bstrKeyName, RegistrySelect bGlobal,
                                           int32_t bReadOnly) {
  return Handing(store_->OpenKey(bstrKeyName, bGlobal, bReadOnly != 0), phKey);
}

automation::Status BrvRegistry::do_CloseKey(int32_t hKey) {
  const auto owner = owners_.find(hKey);
  if (owner == owners_.end()) {
    return automation::Error(E_INVALIDARG, "No key is open with handle " + std::to_string(hKey));
  }
  // A client closes its own handles only, never another client's.
  if (owner->second != automation::CurrentCaller()) {
    return automation::Error(E_INVALIDARG, "Key handle " + std::to_string(hKey) + " belongs to another client");
  }
  // The owner record is erased before the store closes the key, so a failing CloseKey still leaves
  // no record behind.
  owners_.erase(owner);
  return store_->CloseKey(hKey) ? S_OK : E_FAIL;
}

void BrvRegistry::CloseKeysOf(const std::string& client) {
  // erase returns the next iterator, which keeps the walk valid while entries are removed; the
  // store's close result is ignored here.
  for (auto it = owners_.begin(); it != owners_.end();) {
    if (it->second == client) {
      store_->CloseKey(it->first);
      it = owners_.erase(it);
    } else {
      ++it;
    }
  }
}

BrvRegistry::~BrvRegistry() {
  // Only the store is told to close each handle; owners_ itself goes away with the object.
  for (const auto& [handle, owner] : owners_) store_->CloseKey(handle);
}

automation::Status BrvRegistry::do_GetString(RegistrySelect bGlobal, const std::string& bstrValueKey,
                                             const std::string& bstrValueName, int32_t dwType, std::string* lpbstrStr,
                                             int32_t cbSize, int32_t* bSuccess) {
  *bSuccess = store_->GetString(bGlobal, bstrValueKey, bstrValueName, dwType, lpbstrStr, cbSize);
  return S_OK;
}

}  // namespace vexosrv
