// The policies that load the Application's presets, on the policies' board:
// each preset a test installs moves the bass manager's submix frequency to a
// frequency of its own, so the bass-manager blocks the simulated driver
// received tell which presets were loaded, in order.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "driver/command_set.h"
#include "settings/value.h"
#include "tests/VexoSrv/policies/policy_test_fixture.h"

namespace vexosrv::testing {

class PresetPolicyTest : public PolicyAppTest {
 protected:
  // An application preset `name` that sets only the submix frequency, `hz`.
  void InstallMarkedPreset(const std::string& name, int32_t hz) {
    InstallNumber("Presets\\Application\\" + name + "\\BassMgr", "SubmixEqFreqx1000", hz * 1000);
    markers_[hz] = name;
  }
  void InstallNumber(const std::string& key, const std::string& name, int32_t value) {
    ASSERT_TRUE(store_->machineTree().SetValue("Software\\Brivanor\\" + key, name, settings::Value::Number(value)));
  }
  void InstallText(const std::string& key, const std::string& name, const std::string& text) {
    ASSERT_TRUE(store_->machineTree().SetValue("Software\\Brivanor\\" + key, name, settings::Value::Text(text)));
  }

  void Mark() { recorder_->sent.clear(); }

  // The marked presets whose bass-manager block reached the driver since the
  // mark, in order ("?" for a block no marked preset sent).
  std::vector<std::string> LoadedPresets() const {
    std::vector<std::string> names;
    for (const SentRequest& r : recorder_->sent) {
      if (r.code != driver::IOCTL_BASSMGR_SET_CTRLS) continue;
      const auto block = driver::ParseBassManager(r.in);
      const auto found = block ? markers_.find(block->submixFilterFrequencyHz) : markers_.end();
      names.push_back(found != markers_.end() ? found->second : "?");
    }
    return names;
  }
  // The submix frequency the simulated driver holds now.
  int32_t DriverSubmixHz() const {
    return driver::ParseBassManager(simulated_->dsp().blocks().bass)->submixFilterFrequencyHz;
  }

  uint32_t SpeakerConfigWord() const {
    automation::Ref<IDeviceConfig> config;
    uint32_t word = 0;
    EXPECT_SUCCEEDED(app_->get_DeviceConfig(&config));
    EXPECT_SUCCEEDED(config->get_SpeakerConfig(&word));
    return word;
  }

  std::map<int32_t, std::string> markers_;
};

}  // namespace vexosrv::testing
