// What VexoCtrl's objects need from the program that loads them: kreq's context
// (driver channels, settings files) and the table that turns the opaque
// application handle the objects' Init members take back into an application.
// The entry point hands every object the process's one context; tests their own.
#pragma once

#include <memory>

#include "VexoCtrl/application_table.h"
#include "kreq/kreq_context.h"

namespace vexoctrl {

struct VexoCtrlContext {
  std::shared_ptr<kreq::KreqContext> process;
  std::shared_ptr<ApplicationTable> applications = std::make_shared<ApplicationTable>();
};

}  // namespace vexoctrl
