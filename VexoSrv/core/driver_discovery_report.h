// One log line on what driver discovery found, and where it looked when it found
// nothing: a driver is looked for only when an Application is made, so a driver
// that starts later is never seen, and the line must say what to do.
#pragma once

#include <string>
#include <vector>

#include "VexoSrv/core/engine_log.h"
#include "driver/interface_brivanor_driver.h"

namespace vexosrv {

struct DiscoveryReport {
  LogLevel level = LogLevel::kInfo;
  std::string text;
};

// `candidates` are the device directories in the order discovery tries them.
DiscoveryReport DescribeDiscovery(const driver::CInterfaceBrivanorDriver& driver,
                                  const std::vector<std::string>& candidates);

}  // namespace vexosrv
