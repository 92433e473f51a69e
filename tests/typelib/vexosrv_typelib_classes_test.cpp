// The class table: what clients can create by program identifier, in registration
// order, and which class is the process's one shared object.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "VexoSrv/VexoSrv_dispatch.h"

namespace {

struct ClassCase {
  const char* name;
  const char* progid;
  const char* interfaceName;
};

// Registration order.
const ClassCase kClasses[] = {
    {"Application", "VexoSrv.Application", "IApplication"},
    {"Codecs", "VexoSrv.Codecs", "ICodecs"},
    {"Codec", "VexoSrv.Codec", "ICodec"},
    {"Jacks", "VexoSrv.Jacks", "IJacks"},
    {"Jack", "VexoSrv.Jack", "IJack"},
    {"Osc", "VexoSrv.Osc", "IOsc"},
    {"WaveOut", "VexoSrv.WaveOut", "IWaveOut"},
    {"WaveIn", "VexoSrv.WaveIn", "IWaveIn"},
    {"EQ", "VexoSrv.EQ", "IEQ"},
    {"EQBands", "VexoSrv.EQBands", "IEQBands"},
    {"EQBand", "VexoSrv.EQBand", "IEQBand"},
    {"MSMixer", "VexoSrv.MSMixer", "IMSMixer"},
    {"BassMgr", "VexoSrv.BassMgr", "IBassMgr"},
    {"Pin", "VexoSrv.Pin", "IPin"},
    {"Pins", "VexoSrv.Pins", "IPins"},
    {"channel", "VexoSrv.channel", "IChannel"},
    {"Channels", "VexoSrv.Channels", "IChannels"},
    {"GPIO", "VexoSrv.GPIO", "IGPIO"},
    {"GPIOs", "VexoSrv.GPIOs", "IGPIOs"},
    {"Monitor", "VexoSrv.Monitor", "IMonitor"},
    {"VexoSrvCP", "VexoSrv.VexoSrvCP", "IVexoSrvCP"},
    {"SPDIF", "VexoSrv.SPDIF", "ISPDIF"},
    {"BrvRegistry", "VexoSrv.BrvRegistry", "IBrvRegistry"},
    {"MixerDestLines", "VexoSrv.MixerDestLines", "IMixerDestLines"},
    {"MixerDestLine", "VexoSrv.MixerDestLine", "IMixerDestLine"},
    {"MixerSourceLine", "VexoSrv.MixerSourceLine", "IMixerSourceLine"},
    {"MixerSourceLines", "VexoSrv.MixerSourceLines", "IMixerSourceLines"},
    {"MixerLineControls", "VexoSrv.MixerLineControls", "IMixerLineControls"},
    {"MixerControl", "VexoSrv.MixerControl", "IMixerControl"},
    {"EventLog", "VexoSrv.EventLog", "IEventLog"},
    {"DeviceConfig", "VexoSrv.DeviceConfig", "IDeviceConfig"},
    {"PolicyMgr", "VexoSrv.PolicyMgr", "IPolicyMgr"},
    {"PresetMgr", "VexoSrv.PresetMgr", "IPresetMgr"},
    {"Policies", "VexoSrv.Policies", "IPolicies"},
    {"PolicyHPMuteSpkrs", "VexoSrv.PolicyHPMuteSpkrs", "IPolicy"},
    {"PolicyJackInsertMuteSpkrs", "VexoSrv.PolicyJackInsertMuteSpkrs", "IPolicy"},
    {"PolicyDefaultBassMgmt", "VexoSrv.PolicyDefaultBassMgmt", "IPolicy"},
    {"PolicySpkrMuteSpkrs", "VexoSrv.PolicySpkrMuteSpkrs", "IPolicy"},
    {"PolicyOnly1Input", "VexoSrv.PolicyOnly1Input", "IPolicy"},
    {"PolicyMicInsertSelect", "VexoSrv.PolicyMicInsertSelect", "IPolicy"},
    {"PolicyConfigurator", "VexoSrv.PolicyConfigurator", "IPolicy"},
    {"PolicyMRPC", "VexoSrv.PolicyMRPC", "IPolicy"},
    {"JSOsc", "VexoSrv.JSOsc", "IJSOsc"},
    {"JackSenseMgr", "VexoSrv.JackSense", "IJackSenseMgr"},
};

TEST(VexoSrvTypelibClasses, EveryClassIsRegisteredInOrderUnderBothProgramIds) {
  const auto all = vexosrv::AllClasses();
  ASSERT_EQ(all.size(), std::size(kClasses));
  for (size_t i = 0; i < all.size(); ++i) {
    const ClassCase& c = kClasses[i];
    SCOPED_TRACE(c.name);
    EXPECT_EQ(all[i].name, c.name);
    EXPECT_EQ(all[i].progid, c.progid);
    EXPECT_EQ(all[i].versionedProgid, std::string(c.progid) + ".1");
    EXPECT_EQ(all[i].interfaceName, c.interfaceName);
    EXPECT_NE(vexosrv::FindDispatchTable(c.interfaceName), nullptr);

    for (const std::string& id : {std::string(c.progid), std::string(c.progid) + ".1"}) {
      const automation::ClassInfo* found = vexosrv::FindClass(id);
      ASSERT_NE(found, nullptr) << id;
      EXPECT_EQ(found->name, c.name) << id;
    }
  }
}

TEST(VexoSrvTypelibClasses, ApplicationIsTheOnlySingleton) {
  for (const automation::ClassInfo& c : vexosrv::AllClasses()) {
    EXPECT_EQ(c.singleton, c.name == "Application") << c.name;
  }
}

TEST(VexoSrvTypelibClasses, OnlyTheEventSourceFiresEvents) {
  for (const automation::ClassInfo& c : vexosrv::AllClasses()) {
    EXPECT_EQ(c.sourceInterface, c.name == "VexoSrvCP" ? "_IVexoSrvCPEvents" : "") << c.name;
  }
}

TEST(VexoSrvTypelibClasses, UnknownProgramIdsFindNothing) {
  for (const char* id : {"", "VexoSrv", "VexoSrv.", "VexoSrv.JackSenseMgr", "VexoSrv.Policy",
                         "VexoSrv.Application.2", "VexoSrv.Application.1.1", "Application",
                         "VexoSrv.IApplication"}) {
    EXPECT_EQ(vexosrv::FindClass(id), nullptr) << '"' << id << '"';
  }
}

}  // namespace
