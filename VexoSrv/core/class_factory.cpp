/*
 * Maps class names to creator functions and builds objects for clients. CreateObject first
 * replaces a name that FindClass recognises with its registered class name. It then handles
 * Application apart from the rest: MakeApplication returns the running one or builds a new one and
 * remembers its context in running_. Every other name is looked up in kCreators without regard to
 * case, and the matching creator gets Context(). That is the running Application's context, or a
 * fresh one with no Application behind it.
 */
#include "VexoSrv/core/class_factory.h"

#include <algorithm>
#include <array>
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
#include "VexoSrv/policies/policy_factory.h"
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
#include "automation/type_library.h"

namespace vexosrv {

using automation::IDispatch;
using automation::MakeRef;
using automation::Ref;

namespace {

using Creator = Ref<IDispatch> (*)(const std::shared_ptr<EngineContext>& context);

// For classes built with no services; the context argument is ignored.
template <class T>
Ref<IDispatch> Make(const std::shared_ptr<EngineContext>&) {
  return MakeRef<T>();
}

// Objects of the hardware model and jacks work on their owner's registers; the
// wave output on its sound service, the mixer on its mixer, the input monitor on
// its driver; the sense oscillator and manager on its sensing services; the
// signal-processing controls on its driver and settings.
template <class T>
Ref<IDispatch> MakeOnHardware(const std::shared_ptr<EngineContext>& context) {
  return MakeRef<T>(context);
}

// A policy on its own acts on the running Application's jacks.
template <ePolicy id>
Ref<IDispatch> MakePolicyOf(const std::shared_ptr<EngineContext>& context) {
  return MakePolicy(id, context);
}

// One row of the name table: the spelling that names are compared against, and the function that
// builds the object.
struct CreatorEntry {
  std::string_view name;
  Creator create;
};

// Names as the type library spells them; lookups ignore case.
constexpr std::array kCreators{
    CreatorEntry{"Codecs", &Make<Codecs>},
    CreatorEntry{"Codec", &MakeOnHardware<Codec>},
    CreatorEntry{"Jacks", &Make<Jacks>},
    CreatorEntry{"Jack", &MakeOnHardware<Jack>},
    CreatorEntry{"Osc", &Make<Osc>},
    CreatorEntry{"WaveOut", &MakeOnHardware<WaveOut>},
    CreatorEntry{"WaveIn", &Make<WaveIn>},
    CreatorEntry{"EQ", &MakeOnHardware<EQ>},
    CreatorEntry{"EQBands", &Make<EQBands>},
    CreatorEntry{"EQBand", &MakeOnHardware<EQBand>},
    CreatorEntry{"MSMixer", &MakeOnHardware<MSMixer>},
    CreatorEntry{"BassMgr", &MakeOnHardware<BassMgr>},
    CreatorEntry{"Pin", &MakeOnHardware<Pin>},
    CreatorEntry{"Pins", &Make<Pins>},
    CreatorEntry{"channel", &MakeOnHardware<Channel>},
    CreatorEntry{"Channels", &Make<Channels>},
    CreatorEntry{"GPIO", &MakeOnHardware<GPIO>},
    CreatorEntry{"GPIOs", &Make<GPIOs>},
    CreatorEntry{"Monitor", &MakeOnHardware<Monitor>},
    CreatorEntry{"VexoSrvCP", &Make<VexoSrvCP>},
    CreatorEntry{"SPDIF", &MakeOnHardware<SPDIF>},
    CreatorEntry{"BrvRegistry", &Make<BrvRegistry>},
    CreatorEntry{"MixerDestLines", &Make<MixerDestLines>},
    CreatorEntry{"MixerDestLine", &Make<MixerDestLine>},
    CreatorEntry{"MixerSourceLine", &Make<MixerSourceLine>},
    CreatorEntry{"MixerSourceLines", &Make<MixerSourceLines>},
    CreatorEntry{"MixerLineControls", &Make<MixerLineControls>},
    CreatorEntry{"MixerControl", &Make<MixerControl>},
    CreatorEntry{"EventLog", &Make<EventLog>},
    CreatorEntry{"DeviceConfig", &MakeOnHardware<DeviceConfig>},
    CreatorEntry{"PolicyMgr", &MakeOnHardware<PolicyMgr>},
    CreatorEntry{"PresetMgr", &MakeOnHardware<PresetMgr>},
    CreatorEntry{"Policies", &Make<Policies>},
    CreatorEntry{"PolicyHPMuteSpkrs", &MakePolicyOf<kPolicyHPMuteSpkrs>},
    CreatorEntry{"PolicyJackInsertMuteSpkrs", &MakePolicyOf<kPolicyJackInsertMuteSpkrs>},
    CreatorEntry{"PolicyDefaultBassMgmt", &MakePolicyOf<kPolicyDefaultBassMgmt>},
    CreatorEntry{"PolicySpkrMuteSpkrs", &MakePolicyOf<kPolicySpkrMuteSpkrs>},
    CreatorEntry{"PolicyOnly1Input", &MakePolicyOf<kPolicyOnly1Input>},
    CreatorEntry{"PolicyMicInsertSelect", &MakePolicyOf<kPolicyMicInsertSelect>},
    CreatorEntry{"PolicyConfigurator", &MakePolicyOf<kPolicyConfigurator>},
    CreatorEntry{"PolicyMRPC", &MakePolicyOf<kPolicyMRPC>},
    CreatorEntry{"JSOsc", &MakeOnHardware<JSOsc>},
    CreatorEntry{"JackSenseMgr", &MakeOnHardware<JackSenseMgr>},
};

}  // namespace

ClassFactory::ClassFactory(std::function<ApplicationEnvironment()> environment)
    : environment_(std::move(environment)) {}

// A remembered context whose application() has become null counts as no running Application.
Application* ClassFactory::RunningApplication() const { return running_ ? running_->application() : nullptr; }

// Without a running Application, each new object gets its own context with a null Application.
// That context answers like a codec without a driver: register reads give 0 and writes are
// dropped.
std::shared_ptr<EngineContext> ClassFactory::Context() const {
  if (RunningApplication() != nullptr) return running_;
  return std::make_shared<EngineContext>(nullptr);
}

// While an Application runs, every request returns that same object as a new reference.
// environment_ is called once for each new Application, and an empty function gives a
// default-constructed environment.
Ref<IDispatch> ClassFactory::MakeApplication() {
  if (Application* running = RunningApplication()) return Ref<IDispatch>(running);
  auto app = MakeRef<Application>(environment_ ? environment_() : ApplicationEnvironment{});
  // running_ is replaced, so the factory tracks only the latest Application it made.
  running_ = app->context();
  return app;
}

// out is reset before any lookup, so after the null check every failure leaves the caller holding
// null.
automation::Status ClassFactory::CreateObject(std::string_view className, Ref<IDispatch>* out) {
  if (out == nullptr) return automation::E_POINTER;
  out->reset();
  // When FindClass recognises the name, for example a program identifier such as "VexoSrv.Jack.1",
  // its registered class name is matched from here on; names it does not know are matched as
  // given.
  if (const automation::ClassInfo* info = FindClass(className)) className = info->name;
  if (automation::SameNameIgnoringCase(className, "Application")) {
    *out = MakeApplication();
  } else {
    // A linear search in which the first case-insensitive match wins; the row spelled "channel"
    // still matches a request for "Channel".
    const auto found = std::find_if(kCreators.begin(), kCreators.end(), [&](const CreatorEntry& entry) {
      return automation::SameNameIgnoringCase(entry.name, className);
    });
    if (found == kCreators.end()) return automation::REGDB_E_CLASSNOTREG;
    *out = found->create(Context());
  }
  // A creator that returns null is reported as E_OUTOFMEMORY, since a null result is the only
  // failure a creator can signal.
  return *out ? automation::S_OK : automation::E_OUTOFMEMORY;
}

}  // namespace vexosrv
