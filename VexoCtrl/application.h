// "VexoCtrl.Application": finds the driver and its settings tree, and makes the
// equalizer (one band per driver band) and the settings object on them. Its
// handle (hApplication) is what the other objects' Init members take.
#pragma once

#include <memory>

#include "VexoCtrl/application_core.h"
#include "VexoCtrl/brv_registry.h"
#include "VexoCtrl/eq.h"
#include "VexoCtrl/vexoctrl_context.h"
#include "automation/object.h"

namespace vexoctrl {

class Application final : public automation::Object<IApplication> {
 public:
  explicit Application(std::shared_ptr<VexoCtrlContext> context);
  ~Application() override;

  int32_t handle() const { return handle_; }

 protected:
  automation::Status do_get_EQ(automation::Ref<IEQ>* value) override;
  automation::Status do_Init() override;
  automation::Status do_get_hApplication(int32_t* value) override;
  automation::Status do_get_BrvRegistry(automation::Ref<IBrvRegistry>* value) override;

 private:
  std::shared_ptr<VexoCtrlContext> context_;
  std::shared_ptr<ApplicationCore> core_;
  int32_t handle_ = 0;
  bool initialised_ = false;
  automation::Ref<EQ> eq_;
  automation::Ref<BrvRegistry> registry_;
};

}  // namespace vexoctrl
