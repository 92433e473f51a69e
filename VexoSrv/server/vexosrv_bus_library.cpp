#include "VexoSrv/server/vexosrv_bus_library.h"

#include <string>

#include "VexoSrv/VexoSrv_dispatch.h"
#include "VexoSrv/core/application.h"
#include "VexoSrv/core/class_factory.h"
#include "VexoSrv/server/client_event_sink.h"
#include "automation/error_info.h"

namespace vexosrv {

automation::dbus::ExportedLibrary MakeVexoSrvLibrary(ClassFactory& factory) {
  automation::dbus::ExportedLibrary library;
  library.busName = std::string(kDbusPrefix);
  library.rootPath = "/com/brivanor/VexoSrv";
  library.interfacePrefix = std::string(kDbusPrefix);
  library.findTable = &FindDispatchTable;
  library.findClass = &FindClass;
  library.allClasses = &AllClasses;
  library.introspection = VexoSrvIntrospection();
  library.createInstance = [&factory](const automation::ClassInfo& cls,
                                      automation::Ref<automation::IDispatch>* out) {
    return factory.CreateObject(cls.name, out);
  };
  library.activeObject = [&factory](const automation::ClassInfo& cls,
                                    automation::Ref<automation::IDispatch>* out) {
    Application* running = cls.singleton ? factory.RunningApplication() : nullptr;
    if (running == nullptr) {
      return automation::Error(automation::MK_E_UNAVAILABLE,
                               "No running object of class " + std::string(cls.progid));
    }
    *out = automation::Ref<automation::IDispatch>(running);
    return automation::S_OK;
  };
  library.makeSink = [](std::string_view eventsInterface, automation::dbus::ExportedLibrary::Forward forward)
      -> automation::Ref<automation::IDispatch> {
    if (eventsInterface != _IVexoSrvCPEvents::kInterfaceName) return {};
    return automation::MakeRef<ClientEventSink>(std::move(forward));
  };
  return library;
}

}  // namespace vexosrv
