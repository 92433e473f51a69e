#pragma once

#include <memory>

#include "VexoSrv/VexoSrv_defaults.h"
#include "VexoSrv/streams/streams_context.h"
#include "automation/object.h"
#include "driver/command_set.h"

namespace vexosrv {

// The input monitor: the gain of the driver's input-monitoring stage, kept in
// the 16-byte plug-in block (plug-in 3) that goes to the driver whole. The
// stage's enable flag goes back as the driver last reported it: the monitor
// never switches the stage on or off. Before Init the block is all zeros, so
// GaindB reads 0.
class Monitor final : public automation::Object<IMonitorDefaults> {
 public:
  explicit Monitor(std::shared_ptr<StreamsContext> context = nullptr) : context_(std::move(context)) {}

 protected:
  automation::Status do_get_GaindB(float* value) override;
  automation::Status do_put_GaindB(float value) override;
  automation::Status do_Init() override;

 private:
  automation::Status SendBlock();

  std::shared_ptr<StreamsContext> context_;
  driver::PluginControlBlock block_{};
};

}  // namespace vexosrv
