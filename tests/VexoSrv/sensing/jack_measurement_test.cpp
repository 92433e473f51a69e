// Measuring with real (simulated) devices: each kind of device plugged into a
// jack is named at the attempt its readings allow; the set-up for the sense
// tone is undone exactly; the headphone amplifier is on for attempt 0 only; a
// long run never writes past the last reading slot; a jack that is not live or
// cannot measure gets no reading.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "VexoSrv/sensing/jack.h"
#include "automation/status.h"
#include "tests/VexoSrv/sensing/jack_test_fixture.h"

namespace vexosrv::testing {
namespace {

using automation::E_INVALIDARG;
using automation::Ref;
using automation::S_OK;
using kdrv22a_sim::DeviceKind;

class JackMeasurementTest : public JackTest {
 protected:
  // The left and right values one attempt stored in a single reading slot.
  struct Reading {
    int32_t left;
    int32_t right;
    bool operator==(const Reading&) const = default;
  };
  // Starts at {-2, -2}. -1 is what an attempt with no reading stores, as the tests below show, so
  // -2 can only mean the read itself failed.
  Reading SenseData(Jack& jack, int16_t n) {
    Reading r{-2, -2};
    EXPECT_EQ(jack.GetSenseData(n, &r.left, &r.right), S_OK) << "reading " << n;
    return r;
  }
  int32_t Attempts(Jack& jack) {
    int32_t n = -1;
    EXPECT_EQ(jack.get_JSNumSensesAttempted(&n), S_OK);
    return n;
  }
  // lr picks the channel, 0 for left or 1 for right. The -1 start marks a failed read.
  int16_t Valid(Jack& jack, int16_t lr) {
    int16_t v = -1;
    EXPECT_EQ(jack.get_ValidReadings(lr, &v), S_OK);
    return v;
  }
  // Starts at hdphReserved, a state no test expects, so a failed getter shows up.
  HeadphoneDriveStates Drive() {
    HeadphoneDriveStates state = hdphReserved;
    EXPECT_EQ(codec_->get_HeadphoneDriveState(&state), S_OK);
    return state;
  }
  pinOutputMuxState Mux(int fc) {
    pinOutputMuxState mux = pinOutputMute;
    EXPECT_EQ(PinOf(fc)->get_OutputMuxState(&mux), S_OK);
    return mux;
  }
  // The whole 16-bit field (bits 0 to 15) of the headphone volume register on codec 0. It shows
  // that set-up mutes it and ending restores it.
  uint16_t HeadphoneVolume() { return context_->ReadField(0, ac97regHPVolume, 0, 15); }
};

// result.attempt is the attempt at which the device was named. Pins without drive name a mic or
// speakers at 6, after six averaged readings. Pins with drive need 7, because attempt 0 is not
// averaged. A headphone on a driven pin is named at 1, through the amplifier. A headphone on an
// undriven pin reads nothing, and after 12 attempts that silence itself names it.
TEST_F(JackMeasurementTest, EachDeviceIsNamedAtTheAttemptItsReadingsAllow) {
  struct Case {
    std::string name;
    int simJack;
    int pin;
    DeviceKind kind;
    JackSense device;
    int attempt;
  };
  const std::vector<Case> cases = {
      {"microphone, pin without drive: six averaged readings", kRearPink, kRearPinkPin, DeviceKind::kMicrophone,
       jsMic, 6},
      {"microphone, pin with drive: attempt 0 is not averaged", kFrontGreen, kFrontGreenPin,
       DeviceKind::kMicrophone, jsMic, 7},
      {"headphone, pin with drive: through the amplifier at once", kFrontGreen, kFrontGreenPin,
       DeviceKind::kHeadphone, jsHeadphone, 1},
      {"powered speakers, pin with drive", kRearGreen, kRearGreenPin, DeviceKind::kPoweredSpeakers, jsSpkr, 7},
      {"powered speakers, pin without drive", kRearPink, kRearPinkPin, DeviceKind::kPoweredSpeakers, jsSpkr, 6},
      {"headphone, pin without drive: no valid reading in twelve attempts", kRearPink, kRearPinkPin,
       DeviceKind::kHeadphone, jsHeadphone, 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Load("default");
    Ref<Jack> jack = AddJack(0, c.pin);  // no switch line: counts as plugged
    Plug(c.simJack, c.kind);
    const SenseResult result = SenseRun(*jack);
    EXPECT_EQ(result.device, c.device);
    EXPECT_EQ(result.attempt, c.attempt);
    EXPECT_EQ(Sensed(*jack), c.device);
  }
}

// The added noise makes some readings invalid, yet enough stay in the microphone window for it to
// be named.
TEST_F(JackMeasurementTest, ANoisyMicrophoneWithLostReadingsIsStillAMicrophone) {
  Ref<Jack> jack = AddJack(2, kRearPinkPin);
  Plug(kRearPink, DeviceKind::kMicrophone);
  device_->SetNoise(10, 0.3);
  const SenseResult result = SenseRun(*jack);
  EXPECT_EQ(result.device, jsMic);
  // Each attempt fills one slot per channel, so 2 * attempt valid readings is the most possible;
  // anything lower proves some were lost.
  EXPECT_LT(Valid(*jack, 0) + Valid(*jack, 1), 2 * result.attempt) << "some readings were lost";
}

// Before sensing, the mux is DacB, the volume is 0x8808 and the drive is hdph3536. Set-up switches
// to the mixer, zero volume and hdph3941. Attempt 0 reads 250 through the amplifier, then the
// drive goes back to hdph3536, so attempt 1 reads -1. Ending restores mux and volume and clears
// the in-progress flag, but keeps the readings.
TEST_F(JackMeasurementTest, TheSetUpIsUndoneExactlyAndTheAmplifierIsOnForAttemptZeroOnly) {
  Ref<Jack> jack = AddJack(4, kFrontGreenPin);
  Ref<IPin> pin = PinOf(kFrontGreenPin);
  ASSERT_EQ(pin->put_OutputMuxState(pinOutputDacB), S_OK);
  context_->WriteField(0, ac97regHPVolume, 0x8808, 0, 15);
  ASSERT_EQ(codec_->put_HeadphoneDriveState(hdph3536), S_OK);  // the other pin's amplifier
  const uint16_t volume = HeadphoneVolume();
  ASSERT_NE(volume, 0);
  Plug(kFrontGreen, DeviceKind::kHeadphone);

  ASSERT_EQ(jack->ConfigureForJackSense(1), S_OK);
  int32_t inProgress = 0;
  ASSERT_EQ(jack->get_JackSenseInProgress(&inProgress), S_OK);
  EXPECT_EQ(inProgress, 1);
  EXPECT_EQ(Mux(kFrontGreenPin), pinOutputMixer) << "no oscillator to ask: the beep, through the mixer";
  EXPECT_EQ(HeadphoneVolume(), 0);
  EXPECT_EQ(Drive(), hdph3941) << "this pin's amplifier drives attempt 0";
  // A second set-up must not save again: it would record the mixer and zero volume, and the end
  // would restore those instead.
  ASSERT_EQ(jack->ConfigureForJackSense(1), S_OK);  // a second set-up saves nothing again

  EXPECT_EQ(Attempt(*jack), jsHeadphone);
  EXPECT_EQ(SenseData(*jack, 0), (Reading{250, 250}));
  EXPECT_EQ(Drive(), hdph3536) << "back after attempt 0";
  Attempt(*jack);
  EXPECT_EQ(SenseData(*jack, 1), (Reading{-1, -1})) << "without the amplifier a headphone reads nothing";
  EXPECT_EQ(Drive(), hdph3536);

  ASSERT_EQ(jack->ConfigureForJackSense(0), S_OK);
  EXPECT_EQ(Mux(kFrontGreenPin), pinOutputDacB);
  EXPECT_EQ(HeadphoneVolume(), volume);
  EXPECT_EQ(Drive(), hdph3536);
  ASSERT_EQ(jack->get_JackSenseInProgress(&inProgress), S_OK);
  EXPECT_EQ(inProgress, 0);
  EXPECT_EQ(SenseData(*jack, 0), (Reading{250, 250})) << "the readings stay for diagnostics";

  // Ended before any attempt: the amplifier goes back all the same.
  ASSERT_EQ(jack->ConfigureForJackSense(1), S_OK);
  EXPECT_EQ(Drive(), hdph3941);
  ASSERT_EQ(jack->ConfigureForJackSense(0), S_OK);
  EXPECT_EQ(Drive(), hdph3536);
  // A second end changes nothing.
  ASSERT_EQ(pin->put_OutputMuxState(pinOutputDacC), S_OK);
  ASSERT_EQ(jack->ConfigureForJackSense(0), S_OK);
  EXPECT_EQ(Mux(kFrontGreenPin), pinOutputDacC);
}

// The rear-pink pin has no drive, so set-up, attempts and the end never write the amplifier state,
// even after someone else changes it in between.
TEST_F(JackMeasurementTest, APinWithoutDriveNeverTouchesTheAmplifier) {
  Ref<Jack> jack = AddJack(2, kRearPinkPin);
  Plug(kRearPink, DeviceKind::kMicrophone);
  ASSERT_EQ(codec_->put_HeadphoneDriveState(noHeadphone), S_OK);
  ASSERT_EQ(jack->ConfigureForJackSense(1), S_OK);
  EXPECT_EQ(Drive(), noHeadphone);
  // Someone else switches the amplifier on meanwhile: this jack leaves it be.
  ASSERT_EQ(codec_->put_HeadphoneDriveState(hdph3536), S_OK);
  Attempt(*jack);
  EXPECT_EQ(Drive(), hdph3536);
  ASSERT_EQ(jack->ConfigureForJackSense(0), S_OK);
  EXPECT_EQ(Drive(), hdph3536);
}

// 62 attempts fill the slots; the counter stops at kMaxReadings, and index 59 is the last slot,
// since 60 is rejected. A 63rd attempt with a new device overwrites slot 59, leaves slot 58 as it
// was, and still raises the valid counter to 63.
TEST_F(JackMeasurementTest, ALongRunKeepsMeasuringIntoTheLastSlot) {
  Ref<Jack> jack = AddJack(2, kRearPinkPin);
  Plug(kRearPink, DeviceKind::kMicrophone);
  ASSERT_EQ(jack->ConfigureForJackSense(1), S_OK);
  for (int k = 0; k < 62; ++k) Attempt(*jack);
  EXPECT_EQ(Attempts(*jack), JackSenseData::kMaxReadings);
  EXPECT_EQ(SenseData(*jack, 59), (Reading{1500, 1500}));

  // A different resistance from the microphone's 1500 makes the overwrite of the last slot
  // visible.
  Plug(kRearPink, DeviceKind::kOhms, 2200);
  EXPECT_EQ(Attempt(*jack), jsMic);
  EXPECT_EQ(Attempts(*jack), JackSenseData::kMaxReadings) << "the counter stops at the last slot";
  EXPECT_EQ(SenseData(*jack, 59), (Reading{2200, 2200})) << "the last slot shows the latest reading";
  EXPECT_EQ(SenseData(*jack, 58), (Reading{1500, 1500}));
  EXPECT_EQ(Valid(*jack, 0), 63);
  int32_t l = 0;
  int32_t r = 0;
  EXPECT_EQ(jack->GetSenseData(60, &l, &r), E_INVALIDARG);
  ASSERT_EQ(jack->ConfigureForJackSense(0), S_OK);
}

TEST_F(JackMeasurementTest, AJackThatIsNotLiveOrCannotMeasureGetsNoReading) {
  // Two jacks in series on the front-green pin; the first holds it while plugged.
  Ref<Jack> shared = AddJack(4, kFrontGreenPin);
  WireSwitch(*shared, gpio0);
  ASSERT_EQ(shared->put_DaisyChain(dcSerialDirectToPin), S_OK);
  ASSERT_EQ(shared->put_AutoConfigure(jsbmAll), S_OK);
  Plug(kFrontGreen, DeviceKind::kMicrophone);
  ASSERT_EQ(shared->TimerCallback(), S_OK);  // claims the pin
  ASSERT_EQ(shared->ConfigureForJackSense(1), S_OK);
  Attempt(*shared);
  ASSERT_EQ(Attempts(*shared), 1);
  // Unplugged between two measurements: the jack is no longer live.
  Plug(kFrontGreen, DeviceKind::kOpen);
  Attempt(*shared);
  EXPECT_EQ(Attempts(*shared), 1);
  EXPECT_EQ(Valid(*shared, 0), 1);
  EXPECT_EQ(SenseData(*shared, 0), (Reading{1500, 1500}));
  ASSERT_EQ(shared->ConfigureForJackSense(0), S_OK);

  // A jack alone on its pin stays live when emptied: its attempt reads nothing.
  Ref<Jack> alone = AddJack(2, kRearPinkPin);
  Plug(kRearPink, DeviceKind::kMicrophone);
  ASSERT_EQ(alone->ConfigureForJackSense(1), S_OK);
  Attempt(*alone);
  Plug(kRearPink, DeviceKind::kOpen);
  Attempt(*alone);
  EXPECT_EQ(Attempts(*alone), 2);
  EXPECT_EQ(Valid(*alone, 1), 1);
  EXPECT_EQ(SenseData(*alone, 1), (Reading{-1, -1}));
  ASSERT_EQ(alone->ConfigureForJackSense(0), S_OK);

  // A pin that cannot measure.
  Ref<Jack> deaf = AddJack(5, kFrontPinkPin);
  ASSERT_EQ(deaf->ConfigureForJackSense(1), S_OK);
  EXPECT_EQ(Attempt(*deaf), jsUnknown);
  EXPECT_EQ(Attempts(*deaf), 0);
  ASSERT_EQ(deaf->ConfigureForJackSense(0), S_OK);
}

// A headphone is named at attempt 1. Speakers plugged afterwards make their window match too, and
// through attempts 2 to 9 the earlier name stays.
TEST_F(JackMeasurementTest, ANamedDeviceStaysWhenLaterReadingsMatchASecondWindow) {
  Ref<Jack> jack = AddJack(4, kFrontGreenPin);
  Plug(kFrontGreen, DeviceKind::kHeadphone);
  ASSERT_EQ(jack->ConfigureForJackSense(1), S_OK);
  EXPECT_EQ(Attempt(*jack), jsHeadphone);
  Plug(kFrontGreen, DeviceKind::kPoweredSpeakers);
  for (int k = 0; k < 8; ++k) EXPECT_EQ(Attempt(*jack), jsHeadphone) << "attempt " << k + 2;
  ASSERT_EQ(jack->ConfigureForJackSense(0), S_OK);
}

// Pin 99 gives a jack with no pin. Set-up still answers S_OK but starts nothing, and attempts
// return jsUnknown without being counted.
TEST_F(JackMeasurementTest, AJackWithoutAPinIsNeitherSetUpNorMeasured) {
  Ref<Jack> jack = AddJack(0, 99);
  EXPECT_EQ(jack->ConfigureForJackSense(1), S_OK);
  int32_t inProgress = -1;
  ASSERT_EQ(jack->get_JackSenseInProgress(&inProgress), S_OK);
  EXPECT_EQ(inProgress, 0);
  EXPECT_EQ(Attempt(*jack), jsUnknown);
  EXPECT_EQ(Attempts(*jack), 0);
}

}  // namespace
}  // namespace vexosrv::testing
