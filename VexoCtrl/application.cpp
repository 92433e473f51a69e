/*
 * Builds an application's shared core at construction and registers it in the context's table, so
 * the handle exists before Init runs. Init then opens the driver's settings tree, reads the driver
 * version, and creates the settings object and the equalizer on that handle. The destructor
 * removes the handle, so later Find calls with it return nothing, while objects that already took
 * the core keep it alive.
 */
#include "VexoCtrl/application.h"

#include <algorithm>

#include "VexoCtrl/eq_band.h"

namespace vexoctrl {

using automation::Status;

Application::Application(std::shared_ptr<VexoCtrlContext> context)
    : context_(std::move(context)), core_(std::make_shared<ApplicationCore>(*context_->process)) {
  handle_ = context_->applications->Add(core_);
}

Application::~Application() { context_->applications->Remove(handle_); }

Status Application::do_Init() {
  // A second Init returns at once, keeping the first equalizer and settings object.
  if (initialised_) return automation::S_OK;
  eq_ = automation::MakeRef<EQ>(context_);
  registry_ = automation::MakeRef<BrvRegistry>(context_);
  // Without a driver tree only the per-user locations store anything.
  (void)core_->OpenDriverKey();
  core_->driverVersion = core_->AskWord(driver::IOCTL_GET_DRIVER_VERSION).value_or(0);
  const Status registry = registry_->Init(handle_);
  if (automation::Failed(registry)) return registry;
  // Band keys exist for twenty bands; a driver reporting more gets twenty.
  const uint32_t reported = core_->AskWord(driver::IOCTL_NUM_EQ_BANDS).value_or(0);
  // A failed band-count request reads as 0, which gives an equalizer with no bands.
  const auto bands = static_cast<int32_t>(std::min<uint32_t>(reported, EQBand::kMaxBands));
  const Status eq = eq_->Init(handle_, bands);
  if (automation::Failed(eq)) return eq;
  initialised_ = true;
  return automation::S_OK;
}

Status Application::do_get_EQ(automation::Ref<IEQ>* value) {
  *value = automation::Ref<IEQ>(eq_.get());
  return automation::S_OK;
}

Status Application::do_get_hApplication(int32_t* value) {
  *value = handle_;
  return automation::S_OK;
}

Status Application::do_get_BrvRegistry(automation::Ref<IBrvRegistry>* value) {
  *value = automation::Ref<IBrvRegistry>(registry_.get());
  return automation::S_OK;
}

}  // namespace vexoctrl
