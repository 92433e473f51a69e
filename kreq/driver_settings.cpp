/*
 * Points a settings store at the tree whose path the driver's channel reports, and fails with
 * file-not-found when that path is empty.
 */
#include "kreq/driver_settings.h"

#include "automation/error_info.h"
#include "kreq/system_status.h"

namespace kreq {

automation::Status OpenDriverTree(const driver::CInterfaceBrivanorDriver& channel, settings::Store& store) {
  if (channel.DriverClassKeyPath().empty()) {
    return automation::Error(SystemErrorStatus(kErrorFileNotFound), "the driver names no settings tree");
  }
  store.SetDriverTree(std::filesystem::path(channel.DriverClassKeyPath()));
  return automation::S_OK;
}

}  // namespace kreq
