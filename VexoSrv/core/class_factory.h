#pragma once

#include <functional>
#include <memory>
#include <string_view>

#include "VexoSrv/core/application_environment.h"
#include "automation/dispatch_object.h"
#include "automation/ref.h"
#include "automation/status.h"

namespace vexosrv {

class Application;
class EngineContext;

// Creates objects of the registered classes, by class name ("Jack") or program
// identifier ("VexoSrv.Jack", "VexoSrv.Jack.1"), in any letter case. "Application"
// hands out the Application this factory made while it exists and makes a new
// one otherwise; every other class gives a new object, which works on the
// running Application's hardware if there is one. Unknown names:
// REGDB_E_CLASSNOTREG. The server process keeps one factory for its lifetime.
class ClassFactory {
 public:
  // What a new Application is built on; without it, the process's defaults.
  explicit ClassFactory(std::function<ApplicationEnvironment()> environment = {});

  automation::Status CreateObject(std::string_view className, automation::Ref<automation::IDispatch>* out);

  // The Application this factory made, while it exists; else null.
  Application* RunningApplication() const;

 private:
  automation::Ref<automation::IDispatch> MakeApplication();
  // The running Application's services, or ones that answer like a codec without a driver.
  std::shared_ptr<EngineContext> Context() const;

  std::function<ApplicationEnvironment()> environment_;
  std::shared_ptr<EngineContext> running_;
};

}  // namespace vexosrv
