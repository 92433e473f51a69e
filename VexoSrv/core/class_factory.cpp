#include "VexoSrv/core/class_factory.h"

#include <string>
#include <unordered_map>
#include <utility>

#include "VexoSrv/VexoSrv_dispatch.h"
#include "VexoSrv/controls/bass_mgr.h"
#include "VexoSrv/controls/eq.h"
#include "VexoSrv/controls/eq_band.h"
#include "VexoSrv/controls/eq_bands.h"
#include "VexoSrv/controls/preset_mgr.h"
#include "VexoSrv/controls/spdif.h"
#include "VexoSrv/core/application.h"
#include "VexoSrv/core/brv_registry.h"
#include "VexoSrv/core/event_log.h"
#include "VexoSrv/core/vexosrv_cp.h"
#include "VexoSrv/hardware/channel.h"
#include "VexoSrv/hardware/channels.h"
#include "VexoSrv/hardware/codec.h"
#include "VexoSrv/hardware/codecs.h"
#include "VexoSrv/hardware/gpio.h"
#include "VexoSrv/hardware/gpios.h"
#include "VexoSrv/hardware/pin.h"
#include "VexoSrv/hardware/pins.h"
#include "VexoSrv/policies/policies.h"
#include "VexoSrv/policies/policy.h"
#include "VexoSrv/policies/policy_mgr.h"
#include "VexoSrv/sensing/device_config.h"
#include "VexoSrv/sensing/jack.h"
#include "VexoSrv/sensing/jack_sense_mgr.h"
#include "VexoSrv/sensing/jacks.h"
#include "VexoSrv/sensing/js_osc.h"
#include "VexoSrv/streams/mixer_control.h"
#include "VexoSrv/streams/mixer_dest_line.h"
#include "VexoSrv/streams/mixer_dest_lines.h"
#include "VexoSrv/streams/mixer_line_controls.h"
#include "VexoSrv/streams/mixer_source_line.h"
#include "VexoSrv/streams/mixer_source_lines.h"
#include "VexoSrv/streams/monitor.h"
#include "VexoSrv/streams/ms_mixer.h"
#include "VexoSrv/streams/osc.h"
#include "VexoSrv/streams/wave_in.h"
#include "VexoSrv/streams/wave_out.h"

namespace vexosrv {

using automation::IDispatch;
using automation::MakeRef;
using automation::Ref;

namespace {

std::function<ApplicationEnvironment()>& EnvironmentProvider() {
  static std::function<ApplicationEnvironment()> provider;
  return provider;
}

Ref<IDispatch> MakeApplication() {
  if (Application* current = Application::Current()) return Ref<IDispatch>(current);
  const auto& provider = EnvironmentProvider();
  return MakeRef<Application>(provider ? provider() : ApplicationEnvironment{});
}

template <class T, class... Args>
Ref<IDispatch> Make(Args... args) {
  return MakeRef<T>(args...);
}

using Creator = Ref<IDispatch> (*)();

const std::unordered_map<std::string_view, Creator>& Creators() {
  static const std::unordered_map<std::string_view, Creator> creators = {
      {"Application", &MakeApplication},
      {"Codecs", &Make<Codecs>},
      {"Codec", &Make<Codec>},
      {"Jacks", &Make<Jacks>},
      {"Jack", &Make<Jack>},
      {"Osc", &Make<Osc>},
      {"WaveOut", &Make<WaveOut>},
      {"WaveIn", &Make<WaveIn>},
      {"EQ", &Make<EQ>},
      {"EQBands", &Make<EQBands>},
      {"EQBand", &Make<EQBand>},
      {"MSMixer", &Make<MSMixer>},
      {"BassMgr", &Make<BassMgr>},
      {"Pin", &Make<Pin>},
      {"Pins", &Make<Pins>},
      {"channel", &Make<Channel>},
      {"Channels", &Make<Channels>},
      {"GPIO", &Make<GPIO>},
      {"GPIOs", &Make<GPIOs>},
      {"Monitor", &Make<Monitor>},
      {"VexoSrvCP", &Make<VexoSrvCP>},
      {"SPDIF", &Make<SPDIF>},
      {"BrvRegistry", &Make<BrvRegistry>},
      {"MixerDestLines", &Make<MixerDestLines>},
      {"MixerDestLine", &Make<MixerDestLine>},
      {"MixerSourceLine", &Make<MixerSourceLine>},
      {"MixerSourceLines", &Make<MixerSourceLines>},
      {"MixerLineControls", &Make<MixerLineControls>},
      {"MixerControl", &Make<MixerControl>},
      {"EventLog", &Make<EventLog>},
      {"DeviceConfig", &Make<DeviceConfig>},
      {"PolicyMgr", &Make<PolicyMgr>},
      {"PresetMgr", &Make<PresetMgr>},
      {"Policies", &Make<Policies>},
      {"PolicyHPMuteSpkrs", [] { return Make<Policy>(kPolicyHPMuteSpkrs); }},
      {"PolicyJackInsertMuteSpkrs", [] { return Make<Policy>(kPolicyJackInsertMuteSpkrs); }},
      {"PolicyDefaultBassMgmt", [] { return Make<Policy>(kPolicyDefaultBassMgmt); }},
      {"PolicySpkrMuteSpkrs", [] { return Make<Policy>(kPolicySpkrMuteSpkrs); }},
      {"PolicyOnly1Input", [] { return Make<Policy>(kPolicyOnly1Input); }},
      {"PolicyMicInsertSelect", [] { return Make<Policy>(kPolicyMicInsertSelect); }},
      {"PolicyConfigurator", [] { return Make<Policy>(kPolicyConfigurator); }},
      {"PolicyMRPC", [] { return Make<Policy>(kPolicyMRPC); }},
      {"JSOsc", &Make<JSOsc>},
      {"JackSenseMgr", &Make<JackSenseMgr>},
  };
  return creators;
}

}  // namespace

automation::Status CreateObject(std::string_view className, Ref<IDispatch>* out) {
  if (out == nullptr) return automation::E_POINTER;
  out->reset();
  if (const automation::ClassInfo* info = FindClass(className)) className = info->name;
  const auto& creators = Creators();
  const auto found = creators.find(className);
  if (found == creators.end()) return automation::REGDB_E_CLASSNOTREG;
  *out = found->second();
  return *out ? automation::S_OK : automation::E_OUTOFMEMORY;
}

void SetApplicationEnvironmentProvider(std::function<ApplicationEnvironment()> provider) {
  EnvironmentProvider() = std::move(provider);
}

}  // namespace vexosrv
