/*
 * Builds the descriptor the bus exporter serves: the generated type library plus three callbacks
 * that hold the factory by reference. createInstance passes the class name to the factory.
 * activeObject hands out the running Application, and clientLeft tells it that a bus client went
 * away.
 */
#include "VexoSrv/server/vexosrv_bus_library.h"

#include <string>

#include "VexoSrv/VexoSrv_library.h"
#include "VexoSrv/core/application.h"
#include "VexoSrv/core/class_factory.h"
#include "automation/error_info.h"

namespace vexosrv {

automation::dbus::ExportedLibrary MakeVexoSrvLibrary(ClassFactory& factory) {
  automation::dbus::ExportedLibrary library;
  library.types = &kTypeLibrary;
  library.createInstance = [&factory](const automation::ClassInfo& cls,
                                      automation::Ref<automation::IDispatch>* out) {
    return factory.CreateObject(cls.name, out);
  };
  library.activeObject = [&factory](const automation::ClassInfo& cls,
                                    automation::Ref<automation::IDispatch>* out) {
    // A class that is not a singleton and the case of no running Application both give the same
    // unavailable error, naming the class's progid.
    Application* running = cls.singleton ? factory.RunningApplication() : nullptr;
    if (running == nullptr) {
      return automation::Error(automation::MK_E_UNAVAILABLE,
                               "No running object of class " + std::string(cls.progid));
    }
    *out = automation::Ref<automation::IDispatch>(running);
    return automation::S_OK;
  };
  library.clientLeft = [&factory](const std::string& client) {
    // With no running Application, a departing client is ignored.
    if (Application* running = factory.RunningApplication()) running->ClientLeft(client);
  };
  return library;
}

}  // namespace vexosrv
