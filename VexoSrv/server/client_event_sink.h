#pragma once

#include "VexoSrv/VexoSrv_forwarders.h"
#include "automation/dbus/exported_library.h"
#include "automation/object.h"

namespace vexosrv {

// A bus client's subscription as the event source sees it: an ordinary events
// subscriber whose every event goes out through `forward` (a signal to that client).
class ClientEventSink final : public automation::Object<_IVexoSrvCPEventsForwarder> {
 public:
  explicit ClientEventSink(automation::dbus::ExportedLibrary::Forward forward)
      : forward_(std::move(forward)) {}

  void Forward(std::string_view event, std::vector<automation::Variant> values) override {
    forward_(event, std::move(values));
  }

 private:
  automation::dbus::ExportedLibrary::Forward forward_;
};

}  // namespace vexosrv
