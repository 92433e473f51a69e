/*
 * Decides from the machine settings tree whether VexoSrv is wanted. If it is, VexoSrv's
 * Application is created over the session bus and its Init is called, and the reference is dropped
 * on return. Each failure returns quietly.
 */
#include "brvservice/vexosrv_loader.h"

#include "VexoSrv/VexoSrv_library.h"
#include "automation/client/connection.h"
#include "settings/registry_select.h"
#include "settings/store.h"

namespace brvservice {

bool VexoSrvLoadWanted() {
  settings::Store store;
  int32_t value = 0;
  constexpr int32_t kNumber = 4;
  // The service only reads the value, so the tree is opened for reading.
  if (store.GetValue(settings::kSelectMachine, "Service", "bVexoSrvLoad", kNumber, &value, 4) !=
      settings::Store::kSuccess) {
    return false;
  }
  return value != 0;
}

void LoadVexoSrvIfWanted() {
  if (!VexoSrvLoadWanted()) return;
  std::string error;
  auto connection = automation::client::Connection::OpenSessionBus(vexosrv::kTypeLibrary, &error);
  if (!connection) return;
  const automation::client::Reply reply = connection->CreateInstance("VexoSrv.Application");
  if (!reply.ok() || reply.values.empty()) return;
  auto application = automation::RefCast<automation::client::RemoteObject>(
      reply.values[0].as<automation::Ref<automation::IDispatch>>());
  if (application) (void)application->Call("Init");
}

}  // namespace brvservice
