/*
 * Lists, by class name, the factory the entry point uses for each creatable class. Classes that
 * reach the driver or the handle table are built on the one process context. The collections and
 * the preset take no context and are built bare.
 */
#include "VexoCtrl/class_makers.h"

#include "VexoCtrl/application.h"
#include "VexoCtrl/brv_registry.h"
#include "VexoCtrl/eq.h"
#include "VexoCtrl/eq_band.h"
#include "kreq/process_context.h"

namespace vexoctrl {

namespace {

// One context for the process, so a handle one object gives names the same
// application in every other.
const std::shared_ptr<VexoCtrlContext>& ProcessContext() {
  // A function-local static, so the context is built on first use and shared by every later call.
  static const std::shared_ptr<VexoCtrlContext> context =
      std::make_shared<VexoCtrlContext>(VexoCtrlContext{kreq::MakeProcessContext()});
  return context;
}

template <class T>
automation::Ref<automation::IDispatch> Make() {
  return automation::MakeRef<T>(ProcessContext());
}

template <class T>
automation::Ref<automation::IDispatch> MakePlain() {
  return automation::MakeRef<T>();
}

constexpr automation::inproc::ClassMaker kMakers[] = {
    {"Application", &Make<Application>},
    {"EQ", &Make<EQ>},
    {"EQBands", &MakePlain<EQBands>},
    {"EQBand", &Make<EQBand>},
    {"EQPresets", &MakePlain<EQPresets>},
    {"EQPreset", &MakePlain<EQPreset>},
    {"BrvRegistry", &Make<BrvRegistry>},
};

}  // namespace

std::span<const automation::inproc::ClassMaker> ClassMakers() { return kMakers; }

}  // namespace vexoctrl
