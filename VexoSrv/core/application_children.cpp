/*
 * Builds the fixed table that tells the Application how to make each of its children: one row per
 * Child value, holding its name, the text Init reports when the child cannot be made, and a
 * factory function. The factories take three shapes: an object built with no arguments, one built
 * on the shared engine context, and the registry built on the settings store. A compile-time check
 * ties each row's position to its Child value, so ChildInfo can index the array directly and
 * ChildTable hands out the rows in creation order.
 */
#include "VexoSrv/core/application_children.h"

#include <array>

#include "VexoSrv/controls/bass_mgr.h"
#include "VexoSrv/controls/eq.h"
#include "VexoSrv/controls/preset_mgr.h"
#include "VexoSrv/controls/spdif.h"
#include "VexoSrv/core/brv_registry.h"
#include "VexoSrv/core/engine_context.h"
#include "VexoSrv/core/event_log.h"
#include "VexoSrv/core/vexosrv_cp.h"
#include "VexoSrv/hardware/codecs.h"
#include "VexoSrv/policies/policy_mgr.h"
#include "VexoSrv/sensing/device_config.h"
#include "VexoSrv/sensing/jack_sense_mgr.h"
#include "VexoSrv/sensing/jacks.h"
#include "VexoSrv/sensing/js_osc.h"
#include "VexoSrv/streams/monitor.h"
#include "VexoSrv/streams/ms_mixer.h"
#include "VexoSrv/streams/osc.h"
#include "VexoSrv/streams/wave_in.h"
#include "VexoSrv/streams/wave_out.h"

namespace vexosrv {

namespace {

using automation::IDispatch;
using automation::MakeRef;
using automation::Ref;

// Ignores the supplies; used for children that need neither the engine context nor the store.
template <class T>
Ref<IDispatch> Plain(const ChildSupplies&) {
  return MakeRef<T>();
}

// Every child made this way shares the one engine context carried in the supplies.
template <class T>
Ref<IDispatch> OnContext(const ChildSupplies& supplies) {
  return MakeRef<T>(supplies.context);
}

// The registry is the only child built on the settings store rather than the engine context.
Ref<IDispatch> MakeRegistry(const ChildSupplies& supplies) { return MakeRef<BrvRegistry>(supplies.store); }

// Rows must follow the enum's order. A row left out leaves a zero-filled row at the end whose
// which is kCodecs, and the check below rejects it; a row too many does not compile.
constexpr std::array<ChildRow, kChildCount> kRows{{
    {Child::kCodecs, "Codecs", "Error creating Codecs collection", &Plain<Codecs>},
    {Child::kEQ, "EQ", "Error creating EQ object", &OnContext<EQ>},
    {Child::kBassMgr, "BassMgr", "Error creating bass manager object", &OnContext<BassMgr>},
    {Child::kMonitor, "Monitor", "Error creating input monitor object", &OnContext<Monitor>},
    {Child::kOsc, "Osc", "Error creating Osc object", &Plain<Osc>},
    {Child::kWaveIn, "WaveIn", "Error creating WaveIn object", &Plain<WaveIn>},
    {Child::kWaveOut, "WaveOut", "Error creating WaveOut object", &OnContext<WaveOut>},
    {Child::kVexoSrvCP, "VexoSrvCP", "Error creating ConnectionPoint object", &Plain<VexoSrvCP>},
    {Child::kSPDIF, "SPDIF", "Error creating SPDIF object", &OnContext<SPDIF>},
    {Child::kBrvRegistry, "BrvRegistry", "Error creating BrvRegistry object", &MakeRegistry},
    {Child::kMSMixer, "MSMixer", "Error creating MSMixer object", &OnContext<MSMixer>},
    {Child::kEventLog, "EventLog", "Error creating EventLog object", &Plain<EventLog>},
    {Child::kJacks, "Jacks", "Error creating new Jacks collection", &Plain<Jacks>},
    {Child::kDeviceConfig, "DeviceConfig", "Error creating new DeviceConfig object", &OnContext<DeviceConfig>},
    {Child::kPolicyMgr, "PolicyMgr", "Error creating new PolicyMgr object", &OnContext<PolicyMgr>},
    {Child::kJSOsc, "JSOsc", "Error creating new JSOsc object", &OnContext<JSOsc>},
    {Child::kJackSenseMgr, "JackSenseMgr", "Error creating new JackSenseMgr object", &OnContext<JackSenseMgr>},
    {Child::kPresetMgr, "PresetMgr", "Error creating PresetMgr", &OnContext<PresetMgr>},
}};

// Row i must carry Child value i; for example, kRows[9].which must be kBrvRegistry.
constexpr bool RowsInChildOrder() {
  for (size_t i = 0; i < kRows.size(); ++i) {
    if (static_cast<size_t>(kRows[i].which) != i) return false;
  }
  return true;
}
// Without this check ChildInfo would silently return another child's row.
static_assert(RowsInChildOrder(), "one row per child, in creation order");

}  // namespace

// The span views the static array, so it stays valid for the whole run.
std::span<const ChildRow> ChildTable() { return kRows; }

// The index is the enum value itself, so which must be one of the 18 Child values.
const ChildRow& ChildInfo(Child which) { return kRows[static_cast<size_t>(which)]; }

}  // namespace vexosrv
