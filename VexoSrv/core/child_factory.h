#pragma once

#include <memory>

#include "VexoSrv/VexoSrv_interfaces.h"
#include "VexoSrv/controls/preset_mgr.h"
#include "VexoSrv/core/brv_registry.h"
#include "VexoSrv/core/event_log.h"
#include "VexoSrv/core/vexosrv_cp.h"
#include "VexoSrv/hardware/codec.h"
#include "VexoSrv/hardware/codecs.h"
#include "VexoSrv/policies/policy_mgr.h"
#include "VexoSrv/sensing/jacks.h"
#include "automation/ref.h"
#include "settings/store.h"

namespace vexosrv {

// Makes the Application's children. The Application asks for each one by itself
// so a child that cannot be made fails only its own step; tests substitute a
// factory to provoke those failures. A null result means "could not create".
class ChildFactory {
 public:
  virtual ~ChildFactory() = default;

  virtual automation::Ref<Codecs> MakeCodecs();
  virtual automation::Ref<IEQ> MakeEQ();
  virtual automation::Ref<IBassMgr> MakeBassMgr();
  virtual automation::Ref<IMonitor> MakeMonitor();
  virtual automation::Ref<IOsc> MakeOsc();
  virtual automation::Ref<IWaveIn> MakeWaveIn();
  virtual automation::Ref<IWaveOut> MakeWaveOut();
  virtual automation::Ref<VexoSrvCP> MakeVexoSrvCP();
  virtual automation::Ref<ISPDIF> MakeSPDIF();
  virtual automation::Ref<BrvRegistry> MakeBrvRegistry(std::shared_ptr<settings::Store> store);
  virtual automation::Ref<IMSMixer> MakeMSMixer();
  virtual automation::Ref<EventLog> MakeEventLog();
  virtual automation::Ref<Jacks> MakeJacks();
  virtual automation::Ref<IDeviceConfig> MakeDeviceConfig();
  virtual automation::Ref<PolicyMgr> MakePolicyMgr();
  virtual automation::Ref<IJSOsc> MakeJSOsc();
  virtual automation::Ref<IJackSenseMgr> MakeJackSenseMgr();

  virtual automation::Ref<PresetMgr> MakePresetMgr();
  virtual automation::Ref<Codec> MakeCodec();
  virtual automation::Ref<IJack> MakeJack();
};

}  // namespace vexosrv
