#pragma once

#include <functional>
#include <string_view>

#include "VexoSrv/core/application_environment.h"
#include "automation/dispatch_object.h"
#include "automation/ref.h"
#include "automation/status.h"

namespace vexosrv {

// Creates an object of one of the registered classes, by class name ("Jack") or
// program identifier ("VexoSrv.Jack", "VexoSrv.Jack.1"). "Application" hands out
// the process's Application while one exists and makes a new one otherwise;
// every other class gives a new object. Unknown names: REGDB_E_CLASSNOTREG.
automation::Status CreateObject(std::string_view className, automation::Ref<automation::IDispatch>* out);

// What a new Application is built on; the server program provides its timer here.
// Without a provider, an Application uses the process's defaults.
void SetApplicationEnvironmentProvider(std::function<ApplicationEnvironment()> provider);

}  // namespace vexosrv
