// The driver's own settings tree (the global scope), which an object opens once
// it has found the driver: the tree the driver's device names.
#pragma once

#include "automation/status.h"
#include "driver/interface_brivanor_driver.h"
#include "settings/store.h"

namespace kreq {

// Names the driver's tree in `store` (created at its first write); the status
// for "not found" when the driver names none.
automation::Status OpenDriverTree(const driver::CInterfaceBrivanorDriver& channel, settings::Store& store);

// The platform's "device not ready": S/PDIF without a driver or a transmitter.
inline constexpr int32_t kNotReady = static_cast<int32_t>(0x80070015u);

}  // namespace kreq
