// What a jack does with a sensed device: the configuration it chooses (on a
// table of sensed devices, sockets and speaker modes), whether the owner's and
// the jack's switches let it retask itself, and the alerts and jack-changed
// events of its notification.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "VexoSrv/sensing/jack.h"
#include "VexoSrv/sensing/jack_autoconfiguration.h"
#include "automation/status.h"
#include "tests/VexoSrv/sensing/jack_test_fixture.h"

namespace vexosrv::testing {
namespace {

using automation::Ref;
using automation::S_OK;
using kdrv22a_sim::DeviceKind;

using Alert = std::tuple<eAlertType, int32_t, int32_t>;
using Change = std::tuple<int16_t, int16_t, JackSense>;

// The three speaker-output bits. With this as the supported set, only the default mode decides the
// target, as the "all kinds" rows show.
constexpr int32_t kAllSpeakerKinds = jsbmSpkr | jsbmSurround | jsbmCenterLFE;

// A pure function over four values, with no jack or hardware. For sensed speakers, a socket
// supporting one speaker kind forces that kind. With several kinds, the default wins, or front
// when the default is jsNone. A target equal to the current configuration comes back as jsUnknown,
// meaning no write. Other devices (mic, headphone, surround, centre/LFE, digital in and out)
// become the target even when supported is 0. Line-in, nothing, aux and unsensed leave the jack
// alone.
TEST(AutoConfigurationTargetTest, TheSensedDeviceAndTheSocketChooseTheConfiguration) {
  struct Case {
    std::string name;
    JackSense sensed;
    JackSense configured;
    int32_t supported;
    JackSense defaultMode;
    JackSense target;  // jsUnknown: left as it is
  };
  const std::vector<Case> cases = {
      {"speaker on a surround-only socket", jsSpkr, jsNone, jsbmSurround, jsSpkr, jsSurround},
      {"... also when configured as front speakers", jsSpkr, jsSpkr, jsbmSurround, jsSpkr, jsSurround},
      {"speaker on a center/LFE-only socket", jsSpkr, jsNone, jsbmCenterLFE, jsSpkr, jsCenterLFE},
      {"speaker on a front-only socket", jsSpkr, jsMic, jsbmSpkr, jsCenterLFE, jsSpkr},
      {"front speakers already", jsSpkr, jsSpkr, jsbmSpkr | jsbmMic, jsSpkr, jsUnknown},
      {"all kinds, default center/LFE", jsSpkr, jsNone, kAllSpeakerKinds, jsCenterLFE, jsCenterLFE},
      {"all kinds, default surround, configured front", jsSpkr, jsSpkr, kAllSpeakerKinds, jsSurround, jsSurround},
      {"all kinds, the default already", jsSpkr, jsCenterLFE, kAllSpeakerKinds, jsCenterLFE, jsUnknown},
      {"two kinds, no default chosen: front", jsSpkr, jsNone, jsbmSpkr | jsbmSurround, jsNone, jsSpkr},
      {"speaker on a socket that takes none", jsSpkr, jsMic, jsbmMic | jsbmHeadphone, jsSpkr, jsUnknown},
      {"microphone", jsMic, jsSpkr, 0, jsSpkr, jsMic},
      {"microphone already", jsMic, jsMic, jsbmMic, jsSpkr, jsUnknown},
      {"headphone", jsHeadphone, jsSpkr, 0, jsSpkr, jsHeadphone},
      {"surround", jsSurround, jsSpkr, 0, jsSpkr, jsSurround},
      {"center/LFE", jsCenterLFE, jsSpkr, 0, jsSpkr, jsCenterLFE},
      {"digital input", jsSpdifIn, jsNone, 0, jsSpkr, jsSpdifIn},
      {"digital output", jsSpdifOut, jsNone, 0, jsSpkr, jsSpdifOut},
      {"line input", jsLineIn, jsSpkr, jsbmLineIn, jsSpkr, jsUnknown},
      {"nothing", jsNone, jsSpkr, jsbmNone, jsSpkr, jsUnknown},
      {"auxiliary", jsAux, jsSpkr, jsbmAux, jsSpkr, jsUnknown},
      {"not sensed yet", jsUnknown, jsSpkr, kAllSpeakerKinds, jsSpkr, jsUnknown},
  };
  // EXPECT, not ASSERT, so every row runs after a failure; the streamed name tells which row
  // failed.
  for (const Case& c : cases) {
    EXPECT_EQ(AutoConfigurationTarget(c.sensed, c.configured, c.supported, c.defaultMode), c.target) << c.name;
  }
}

class JackAutoConfigurationTest : public JackTest {
 protected:
  JackSense Configuration(Jack& jack) {
    JackSense c = jsUnknown;
    EXPECT_EQ(jack.get_Configuration(&c), S_OK);
    return c;
  }
  // Reads the pin behind the jack rather than the jack, so a test can tell whether a write reached
  // the pin.
  JackSense OnPin(int fc) {
    JackSense c = jsUnknown;
    EXPECT_EQ(PinOf(fc)->get_Configuration(&c), S_OK);
    return c;
  }
  // A microphone sensed in the rear-pink socket (jack 2, no switch line).
  Ref<Jack> SensedMicrophone() {
    Ref<Jack> jack = AddJack(2, kRearPinkPin);
    Plug(kRearPink, DeviceKind::kMicrophone);
    // EXPECT rather than ASSERT: a failed sense is reported, but the jack is still returned to the
    // caller.
    EXPECT_EQ(SenseRun(*jack).device, jsMic);
    return jack;
  }
};

// Each row senses a microphone on a jack first set to jsLineIn. The jack becomes jsMic only when
// context_->autoConfig is true and its AutoConfigure mask holds the mic bit. Otherwise both the
// jack and its pin keep jsLineIn.
TEST_F(JackAutoConfigurationTest, AJackRetasksItselfOnlyWhenBothSwitchesAllowTheDevice) {
  struct Case {
    std::string name;
    bool autoConfig;
    int32_t autoConfigure;
    JackSense configuration;
  };
  const std::vector<Case> cases = {
      {"allowed", true, jsbmMic, jsMic},
      {"allowed among all", true, jsbmAll, jsMic},
      {"the owner's switch off", false, jsbmAll, jsLineIn},
      {"the jack allows other devices only", true, jsbmSpkr | jsbmHeadphone, jsLineIn},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Every row starts from the same loaded settings and a fresh jack, so switches set by one row
    // cannot leak into the next.
    Load("default");
    Ref<Jack> jack = SensedMicrophone();
    ASSERT_EQ(jack->put_Configuration(jsLineIn), S_OK);
    context_->autoConfig = c.autoConfig;
    ASSERT_EQ(jack->put_AutoConfigure(static_cast<JackSenseBitmaps>(c.autoConfigure)), S_OK);
    EXPECT_EQ(jack->PerformAutoconfiguration(), S_OK);
    EXPECT_EQ(Configuration(*jack), c.configuration);
    // The pin must agree with the jack, because autoconfiguration writes through to it.
    EXPECT_EQ(OnPin(kRearPinkPin), c.configuration);
  }
}

// The jack already holds jsMic for the sensed mic, so PerformAutoconfiguration must skip the
// write. If the jack wrote jsMic again, the jsLineIn put on the pin behind its back would be lost.
TEST_F(JackAutoConfigurationTest, AJackAlreadyConfiguredForTheDeviceIsNotWrittenAgain) {
  Ref<Jack> jack = SensedMicrophone();
  ASSERT_EQ(jack->put_AutoConfigure(jsbmAll), S_OK);
  ASSERT_EQ(jack->put_Configuration(jsMic), S_OK);
  // The pin is changed behind the jack's back: a second write would show.
  ASSERT_EQ(PinOf(kRearPinkPin)->put_Configuration(jsLineIn), S_OK);
  EXPECT_EQ(jack->PerformAutoconfiguration(), S_OK);
  EXPECT_EQ(OnPin(kRearPinkPin), jsLineIn);
}

// AutoConfigure allows only jsbmSpkr and the jack is already jsSpkr, yet sensed speakers on a
// surround-only socket become jsSurround. The permission is checked against the sensed device, and
// the target follows AutoConfigurationTarget's socket rule.
TEST_F(JackAutoConfigurationTest, SensedSpeakersBecomeTheSocketsKindOfSpeakerOutput) {
  Ref<Jack> jack = AddJack(0, kRearGreenPin);
  Plug(kRearGreen, DeviceKind::kPoweredSpeakers);
  ASSERT_EQ(SenseRun(*jack).device, jsSpkr);
  ASSERT_EQ(jack->put_AutoConfigure(jsbmSpkr), S_OK);
  ASSERT_EQ(jack->put_SupportedDevices(jsbmSurround), S_OK);
  ASSERT_EQ(jack->put_Configuration(jsSpkr), S_OK);
  EXPECT_EQ(jack->PerformAutoconfiguration(), S_OK);
  EXPECT_EQ(Configuration(*jack), jsSurround);
  EXPECT_EQ(OnPin(kRearGreenPin), jsSurround);
}

// Microphone and headphone each get their "not supported" alert, carrying jack number 2 and
// kNotifyDisplay, plus a change (0, 2, device). Speakers get the change only. With the owner's
// switch off, or a device outside the Notify mask, nothing is sent.
TEST_F(JackAutoConfigurationTest, NotificationAlertsAndTellsTheClientsWhatTheJackCovers) {
  struct Case {
    std::string name;
    bool notifyOn;
    int32_t notify;
    int simJack;
    int pin;
    DeviceKind kind;
    std::vector<Alert> alerts;
    std::vector<Change> changes;
  };
  const std::vector<Case> cases = {
      {"a microphone the jack reports", true, jsbmMic, kRearPink, kRearPinkPin, DeviceKind::kMicrophone,
       {{kMicNotSupportedAlert, 2, kNotifyDisplay}}, {{0, 2, jsMic}}},
      {"notification switched off", false, jsbmMic, kRearPink, kRearPinkPin, DeviceKind::kMicrophone, {}, {}},
      {"a microphone the jack does not cover", true, jsbmHeadphone | jsbmSpkr, kRearPink, kRearPinkPin,
       DeviceKind::kMicrophone, {}, {}},
      {"a headphone the jack reports", true, jsbmHeadphone, kFrontGreen, kFrontGreenPin, DeviceKind::kHeadphone,
       {{kHPNotSupportedAlert, 2, kNotifyDisplay}}, {{0, 2, jsHeadphone}}},
      {"speakers: the event only", true, jsbmAll, kRearGreen, kRearGreenPin, DeviceKind::kPoweredSpeakers, {},
       {{0, 2, jsSpkr}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Load("default");
    // Every row uses jack number 2, which appears as the second element of each expected alert and
    // change.
    Ref<Jack> jack = AddJack(2, c.pin);
    Plug(c.simJack, c.kind);
    ASSERT_NE(SenseRun(*jack).device, jsUnknown);
    context_->notify = c.notifyOn;
    ASSERT_EQ(jack->put_Notify(static_cast<JackSenseBitmaps>(c.notify)), S_OK);
    // Both lists are cleared after loading and sensing, so only PerformNotification's output is
    // compared.
    context_->alerts.clear();
    context_->jackChanges.clear();
    EXPECT_EQ(jack->PerformNotification(), S_OK);
    EXPECT_EQ(context_->alerts, c.alerts);
    EXPECT_EQ(context_->jackChanges, c.changes);
  }
}

// Setting Notify on a switched jack reports at once that it is empty: (0, 4, jsNone). One timer
// tick after plugging leaves the device jsUnknown. Notification then sends nothing, because
// jsUnknown has no bit in the mask.
TEST_F(JackAutoConfigurationTest, AnEmptiedJackIsToldAndADeviceNotSensedYetIsNot) {
  Ref<Jack> jack = AddJack(4, kFrontGreenPin);
  WireSwitch(*jack, gpio0);
  ASSERT_EQ(jack->put_Notify(jsbmAll), S_OK);  // ticks the jack at once: it is empty
  EXPECT_EQ(context_->jackChanges, (std::vector<Change>{{0, 4, jsNone}}));
  context_->jackChanges.clear();
  Plug(kFrontGreen, DeviceKind::kHeadphone);
  ASSERT_EQ(jack->TimerCallback(), S_OK);
  EXPECT_EQ(Sensed(*jack), jsUnknown);
  EXPECT_EQ(jack->PerformNotification(), S_OK);
  EXPECT_TRUE(context_->jackChanges.empty()) << "an unknown device has no bit";
  EXPECT_TRUE(context_->alerts.empty());
}

}  // namespace
}  // namespace vexosrv::testing
