#include "VexoSrv/core/child_factory.h"

#include "VexoSrv/controls/bass_mgr.h"
#include "VexoSrv/controls/eq.h"
#include "VexoSrv/controls/preset_mgr.h"
#include "VexoSrv/controls/spdif.h"
#include "VexoSrv/core/brv_registry.h"
#include "VexoSrv/core/event_log.h"
#include "VexoSrv/core/vexosrv_cp.h"
#include "VexoSrv/hardware/codec.h"
#include "VexoSrv/hardware/codecs.h"
#include "VexoSrv/policies/policy_mgr.h"
#include "VexoSrv/sensing/device_config.h"
#include "VexoSrv/sensing/jack.h"
#include "VexoSrv/sensing/jack_sense_mgr.h"
#include "VexoSrv/sensing/jacks.h"
#include "VexoSrv/sensing/js_osc.h"
#include "VexoSrv/streams/monitor.h"
#include "VexoSrv/streams/ms_mixer.h"
#include "VexoSrv/streams/osc.h"
#include "VexoSrv/streams/wave_in.h"
#include "VexoSrv/streams/wave_out.h"

namespace vexosrv {

using automation::MakeRef;
using automation::Ref;

Ref<Codecs> ChildFactory::MakeCodecs() { return MakeRef<Codecs>(); }
Ref<IEQ> ChildFactory::MakeEQ() { return MakeRef<EQ>(); }
Ref<IBassMgr> ChildFactory::MakeBassMgr() { return MakeRef<BassMgr>(); }
Ref<IMonitor> ChildFactory::MakeMonitor() { return MakeRef<Monitor>(); }
Ref<IOsc> ChildFactory::MakeOsc() { return MakeRef<Osc>(); }
Ref<IWaveIn> ChildFactory::MakeWaveIn() { return MakeRef<WaveIn>(); }
Ref<IWaveOut> ChildFactory::MakeWaveOut() { return MakeRef<WaveOut>(); }
Ref<VexoSrvCP> ChildFactory::MakeVexoSrvCP() { return MakeRef<VexoSrvCP>(); }
Ref<ISPDIF> ChildFactory::MakeSPDIF() { return MakeRef<SPDIF>(); }
Ref<BrvRegistry> ChildFactory::MakeBrvRegistry(std::shared_ptr<settings::Store> store) {
  return MakeRef<BrvRegistry>(std::move(store));
}
Ref<IMSMixer> ChildFactory::MakeMSMixer() { return MakeRef<MSMixer>(); }
Ref<EventLog> ChildFactory::MakeEventLog() { return MakeRef<EventLog>(); }
Ref<Jacks> ChildFactory::MakeJacks() { return MakeRef<Jacks>(); }
Ref<IDeviceConfig> ChildFactory::MakeDeviceConfig() { return MakeRef<DeviceConfig>(); }
Ref<PolicyMgr> ChildFactory::MakePolicyMgr() { return MakeRef<PolicyMgr>(); }
Ref<IJSOsc> ChildFactory::MakeJSOsc() { return MakeRef<JSOsc>(); }
Ref<IJackSenseMgr> ChildFactory::MakeJackSenseMgr() { return MakeRef<JackSenseMgr>(); }
Ref<PresetMgr> ChildFactory::MakePresetMgr() { return MakeRef<PresetMgr>(); }
Ref<Codec> ChildFactory::MakeCodec() { return MakeRef<Codec>(); }
Ref<IJack> ChildFactory::MakeJack() { return MakeRef<Jack>(); }

}  // namespace vexosrv
