// The Application's DeviceConfig on the default board: the speaker-configuration
// word of the jacks plugged in the simulated codec.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

#include "VexoSrv/core/application.h"
#include "VexoSrv/sensing/jacks.h"
#include "tests/VexoSrv/core/application_test_env.h"
#include "tests/support/status_assertions.h"

namespace vexosrv::testing {
namespace {

using automation::Ref;
using kdrv22a_sim::DeviceKind;

// Default board: the rear green jack holds speakers from the start; the front
// green jack has its plug switch on a GPIO line (the rear ones report through a
// presence word chosen by location, so they keep theirs).
constexpr int kRearGreen = 0, kRearYellow = 3, kFrontGreen = 4;

constexpr uint32_t Flags(eSpkrCfgExBlobId position, uint32_t flags) { return flags << (8 + 6 * position); }

TEST_F(ApplicationTest, DeviceConfigCondensesThePluggedJacksIntoOneWord) {
  auto app = InitApp();
  Ref<IDeviceConfig> config;
  ASSERT_SUCCEEDED(app->get_DeviceConfig(&config));
  auto jack = [&](int index) { return app->jacks()->at(static_cast<size_t>(index)); };
  auto plug = [&](int index, DeviceKind kind) { ASSERT_TRUE(simulated_->Plug(index, {kind, 0})); };

  struct Case {
    const char* what;
    std::function<void()> change;
    uint32_t word;
  } cases[] = {
      {"one speaker jack on the rear panel", [] {}, Flags(kIdBlobFront, kFlagBlobUsing | kFlagBlobExternal) | 4},
      {"a speaker jack on the motherboard alone",
       [&] {
         plug(kRearGreen, DeviceKind::kOpen);
         ASSERT_SUCCEEDED(jack(kFrontGreen)->put_Location(jlMotherboard));
         ASSERT_SUCCEEDED(jack(kFrontGreen)->put_Configuration(jsSpkr));
         plug(kFrontGreen, DeviceKind::kPoweredSpeakers);
       },
       Flags(kIdBlobFront, kFlagBlobUsing) | 3},
      {"headphones there and speakers on the rear panel: the later jack's mark",
       [&] {
         plug(kRearGreen, DeviceKind::kPoweredSpeakers);
         ASSERT_SUCCEEDED(jack(kFrontGreen)->put_Configuration(jsHeadphone));
       },
       Flags(kIdBlobFront, kFlagBlobUsing | kFlagBlobExternal | kFlagBlobHP) | 2},
      {"nothing plugged",
       [&] {
         plug(kFrontGreen, DeviceKind::kOpen);
         plug(kRearGreen, DeviceKind::kOpen);
       },
       0},
      {"center/LFE alone",
       [&] { plug(kRearYellow, DeviceKind::kPoweredSpeakers); },
       Flags(kIdBlobCenter, kFlagBlobUsing | kFlagBlobExternal) | Flags(kIdBlobLfe, kFlagBlobUsing | kFlagBlobExternal) |
           7},
      {"a plugged jack without a plug switch does not count",
       [&] { ASSERT_SUCCEEDED(jack(kRearYellow)->put_JackSwitchGpioIndex(gpioUnassociated)); },
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.change();
    uint32_t word = 0xDEAD;
    ASSERT_SUCCEEDED(config->QueryHwSpeakerConfig(&word));
    EXPECT_EQ(word, c.word) << std::hex << word;
    uint32_t again = 0xDEAD;
    ASSERT_SUCCEEDED(config->get_SpeakerConfig(&again));
    EXPECT_EQ(again, word);
  }
  EXPECT_EQ(config->put_SpeakerConfig(3), automation::E_NOTIMPL);
}

}  // namespace
}  // namespace vexosrv::testing
