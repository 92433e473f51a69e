#include "VexoMon/reapply.h"

#include "kreq/eq_band_engine.h"
#include "kreq/kreq_interfaces.h"
#include "kreq/simple_settings.h"

namespace vexomon {

namespace {

using automation::Failed;
using automation::Succeeded;

// The library hands over an object whose one interface its class table names;
// it is taken as that interface only when it says so.
template <class Interface>
automation::Ref<Interface> AsInterface(automation::Ref<automation::IDispatch> object) {
  if (!object || object->InterfaceName() != Interface::kInterfaceName) return {};
  return automation::Ref<Interface>(static_cast<Interface*>(object.get()));
}

void RestoreSpdif(kreq::ISimpleSPDIF& spdif) {
  if (Succeeded(spdif.Init())) (void)spdif.RestoreUserSettings();
}

// The band sequence, the same on the library's object and on the built-in engine:
// a driver is required (five bands would do without one, but nothing would be
// written), every change goes to the driver and to the user's band keys, and the
// table is the user's, else the driver tree's, else the defaults.
constexpr int32_t kMaxBandsIfNoDevice = 5;

void RestoreBands(kreq::ISimpleEQ& eq) {
  int32_t hres = 0;
  if (Failed(eq.Init(1, kMaxBandsIfNoDevice, &hres))) return;
  (void)eq.SetDeviceAutoPropagationMode(1);
  (void)eq.SetRegistryAutoPropagationMode(1, 0);
  if (Succeeded(eq.LoadBandSettingsFromRegistry(0, &hres))) return;
  if (Succeeded(eq.LoadBandSettingsFromRegistry(1, &hres))) return;
  (void)eq.LoadDefaultBandSettings(&hres);
}

void RestoreBands(kreq::CEQBandEngine& engine) {
  if (Failed(engine.Init(true, kMaxBandsIfNoDevice))) return;
  engine.SetDevicePropagation(true);
  engine.SetRegistryPropagation(true, false);
  if (Succeeded(engine.LoadFromRegistry(false))) return;
  if (Succeeded(engine.LoadFromRegistry(true))) return;
  (void)engine.LoadDefaults();
}

}  // namespace

ReapplyResult Reapply(ReapplyContext& context) {
  if (context.RestoreThroughServer()) return {Restorer::kServer, Restorer::kServer};

  bool spdifDone = false;
  bool equalizerDone = false;
  if (auto spdif = AsInterface<kreq::ISimpleSPDIF>(context.CreateLibraryObject("Kreq.SimpleSPDIF"))) {
    spdifDone = true;
    RestoreSpdif(*spdif);
  }
  if (auto eq = AsInterface<kreq::ISimpleEQ>(context.CreateLibraryObject("Kreq.SimpleEQ"))) {
    equalizerDone = true;
    RestoreBands(*eq);
  }

  ReapplyResult result{Restorer::kLibrary, Restorer::kLibrary};
  if (!spdifDone) {
    result.spdif = Restorer::kBuiltIn;
    // kreq's own class, linked into the program: the same restore without the library.
    const auto spdif = automation::MakeRef<kreq::SimpleSPDIF>(context.BuiltInContext());
    RestoreSpdif(*spdif);
  }
  if (!equalizerDone) {
    result.equalizer = Restorer::kBuiltIn;
    kreq::CEQBandEngine engine(context.BuiltInContext());
    RestoreBands(engine);
  }
  return result;
}

}  // namespace vexomon
