// The sense oscillator on a small owner over the in-process simulated codec:
// its clock, the frequency's range, the two tone sources, and the sense tone
// that the manager starts and stops through it and the owner's stream objects.
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "VexoSrv/sensing/js_osc.h"
#include "VexoSrv/sensing/sense_tone.h"
#include "VexoSrv/streams/osc.h"
#include "VexoSrv/streams/wave_out.h"
#include "audio/null/null_wave_out.h"
#include "automation/error_info.h"
#include "simulator/board.h"
#include "simulator/simulated_device.h"
#include "tests/VexoSrv/sensing/test_sensing_context.h"
#include "tests/VexoSrv/streams/test_streams_context.h"
#include "tests/support/status_assertions.h"

namespace vexosrv::testing {
namespace {

using automation::E_FAIL;
using automation::E_INVALIDARG;
using automation::MakeRef;
using automation::Ref;
using automation::S_OK;
using automation::Status;

using Tone = std::pair<bool, uint32_t>;

class JSOscTest : public ::testing::Test {
 protected:
  // Everything is built in the constructor rather than in SetUp, so SenseToneTest's constructor,
  // which runs after this one and before SetUp, can already hand osc_ to the context.
  JSOscTest() {
    const kdrv22a_sim::Board board = kdrv22a_sim::LoadBoardFile(std::string(KDRV22A_BOARDS_DIR) + "/default.json");
    device_ = std::make_shared<kdrv22a_sim::SimulatedDevice>(board, 1);
    context_ = std::make_shared<TestSensingContext>(device_);
    osc_ = MakeRef<JSOsc>(context_);
  }
  // The context and the stream objects it lists hold each other, so these references are dropped
  // here to let both go at the end of each case.
  void TearDown() override {
    context_->jsOsc = nullptr;
    context_->osc = nullptr;
    context_->waveOut = nullptr;
  }

  int32_t Msecs() {
    // A value the getter never yields by itself here, so a failed read shows up in the comparison
    // that follows.
    int32_t value = -1;
    EXPECT_SUCCEEDED(osc_->get_MsecsRunning(&value));
    return value;
  }
  eJSOscState State() {
    // Starts at jsosStarting so a failed read cannot pass for the stopped or running state that
    // the cases expect.
    eJSOscState value = jsosStarting;
    EXPECT_SUCCEEDED(osc_->get_State(&value));
    return value;
  }
  uint16_t PCBeepRegister() { return context_->ReadField(0, ac97regPCBeep, 0, 15); }

  std::shared_ptr<kdrv22a_sim::SimulatedDevice> device_;
  std::shared_ptr<TestSensingContext> context_;
  Ref<JSOsc> osc_;
};

// These defaults are what the sense runs rely on: the driver tone is asked for at 16000 Hz unless
// a case sets another frequency.
TEST_F(JSOscTest, StartsStoppedWithTheSettlingTimeAndFrequencyTheManagerCountsOn) {
  int32_t delay = 0;
  int32_t frequency = 0;
  eJSOscSource source = jsoscDigPCBeep;
  ASSERT_SUCCEEDED(osc_->get_StartUpDelay(&delay));
  ASSERT_SUCCEEDED(osc_->get_Frequency(&frequency));
  ASSERT_SUCCEEDED(osc_->get_JSOscSource(&source));
  EXPECT_EQ(delay, 100);
  EXPECT_EQ(frequency, 16000);
  EXPECT_EQ(source, jsoscSkpi);
  EXPECT_EQ(State(), jsosStopped);
  EXPECT_EQ(Msecs(), 0);
}

// The count moves only while running. A Start from stopped resets it, a Start while running keeps
// it, and a Stop freezes it: three 500 ms ticks give 1500, which survives both the second Start
// and the tick after Stop.
TEST_F(JSOscTest, CountsTicksOnlyWhileRunningAndRestartsTheCountAfterAStop) {
  ASSERT_SUCCEEDED(osc_->TimerCallback(500));
  EXPECT_EQ(Msecs(), 0) << "a stopped oscillator does not count";
  ASSERT_SUCCEEDED(osc_->Start());
  for (int tick = 0; tick < 3; ++tick) ASSERT_SUCCEEDED(osc_->TimerCallback(500));
  EXPECT_EQ(Msecs(), 1500);
  ASSERT_SUCCEEDED(osc_->Start());
  EXPECT_EQ(Msecs(), 1500) << "a second Start keeps the count";
  ASSERT_SUCCEEDED(osc_->Stop());
  ASSERT_SUCCEEDED(osc_->TimerCallback(500));
  EXPECT_EQ(Msecs(), 1500) << "the count stays readable while stopped";
  ASSERT_SUCCEEDED(osc_->Start());
  EXPECT_EQ(Msecs(), 0);
}

// The count saturates instead of wrapping. Two kMax ticks stay at kMax, and -500 then gives kMax -
// 500. The first kMin tick lands on -501 without clamping; the second would go below the range and
// stops at kMin.
TEST_F(JSOscTest, TheCountStopsAtTheEndsOfItsRangeWhateverTheCallbackIsGiven) {
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
  constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
  ASSERT_SUCCEEDED(osc_->Start());
  ASSERT_SUCCEEDED(osc_->TimerCallback(kMax));
  ASSERT_SUCCEEDED(osc_->TimerCallback(kMax));
  EXPECT_EQ(Msecs(), kMax);
  ASSERT_SUCCEEDED(osc_->TimerCallback(-500));
  EXPECT_EQ(Msecs(), kMax - 500) << "the count moves on from the end";
  ASSERT_SUCCEEDED(osc_->TimerCallback(kMin));
  ASSERT_SUCCEEDED(osc_->TimerCallback(kMin));
  EXPECT_EQ(Msecs(), kMin);
}

// Both ends are accepted. Each refused value leaves the last accepted one, 24000, in place and
// sets error text. The closing 1000 shows the setter still works after refusals.
TEST_F(JSOscTest, FrequencyTakesTwentyTo24000AndRefusesTheRestUnchanged) {
  struct Case {
    int32_t put;
    Status status;
    int32_t readBack;
  };
  const Case cases[] = {
      {20, S_OK, 20},           {24000, S_OK, 24000},     {19, E_INVALIDARG, 24000},
      {24001, E_INVALIDARG, 24000}, {0, E_INVALIDARG, 24000}, {-20000, E_INVALIDARG, 24000},
      {1000, S_OK, 1000},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(osc_->put_Frequency(c.put), c.status) << c.put;
    // Only refusals are checked for error text, since a success is not required to leave any.
    if (c.status != S_OK) {
      EXPECT_NE(automation::TakeErrorInfo(), "") << c.put;
    }
    int32_t value = 0;
    ASSERT_SUCCEEDED(osc_->get_Frequency(&value));
    EXPECT_EQ(value, c.readBack) << "after " << c.put;
  }
}

// Requests follow state changes only. The Stop while stopped, the second Start and the second Stop
// send nothing, so exactly one on and one off reach the driver, both carrying 18000.
TEST_F(JSOscTest, TheDriverToneIsAskedForOnceOnAndOnceOffAtTheCurrentFrequency) {
  ASSERT_SUCCEEDED(osc_->put_Frequency(18000));
  ASSERT_SUCCEEDED(osc_->Stop());  // already stopped: nothing to send
  ASSERT_SUCCEEDED(osc_->Start());
  ASSERT_SUCCEEDED(osc_->Start());
  ASSERT_SUCCEEDED(osc_->Stop());
  ASSERT_SUCCEEDED(osc_->Stop());
  EXPECT_EQ(context_->senseTones, (std::vector<Tone>{{true, 18000}, {false, 18000}}));
  // With the default driver source the beep register is never set to the on value.
  const uint16_t untouched = PCBeepRegister();
  EXPECT_NE(untouched, JSOsc::kPCBeepOn);
}

// With the PC beep source, Start and Stop write these two register values directly, and no driver
// tone is requested at all.
TEST_F(JSOscTest, APCBeepSourceWritesTheBeepRegisterAndAsksTheDriverForNothing) {
  ASSERT_SUCCEEDED(osc_->put_JSOscSource(jsoscDigPCBeep));
  ASSERT_SUCCEEDED(osc_->Start());
  EXPECT_EQ(PCBeepRegister(), 0x20C2);
  ASSERT_SUCCEEDED(osc_->Stop());
  EXPECT_EQ(PCBeepRegister(), 0x801E);
  EXPECT_TRUE(context_->senseTones.empty());
}

TEST_F(JSOscTest, AFailingToneRequestStillStartsTheClockAndNeverShowsStarting) {
  // SendSenseTone returns this value for every request.
  context_->senseToneError = 5;  // the driver channel's EIO
  std::vector<eJSOscState> seen{State()};
  ASSERT_SUCCEEDED(osc_->Start());
  seen.push_back(State());
  ASSERT_SUCCEEDED(osc_->TimerCallback(250));
  seen.push_back(State());
  ASSERT_SUCCEEDED(osc_->Stop());
  seen.push_back(State());
  // The driver's error neither fails Start nor holds the state at jsosStarting: the oscillator
  // goes straight from stopped to running and still sends its off request, making two entries.
  EXPECT_EQ(seen, (std::vector<eJSOscState>{jsosStopped, jsosRunning, jsosRunning, jsosStopped}));
  EXPECT_EQ(context_->senseTones.size(), 2U);
}

// --- the sense tone ---

// A wave output and an oscillator that answer every member and fail the one
// named, counting the calls that reached them.
class FakeWave final : public automation::Object<IWaveOutDefaults> {
 public:
  // The member name that returns E_FAIL; an empty string fails nothing.
  std::string failing;
  // Every call that reached the fake, the failing one included, in order.
  std::vector<std::string> calls;

 protected:
  Status Call(const std::string& name) {
    calls.push_back(name);
    return name == failing ? E_FAIL : S_OK;
  }
  Status do_Stop() override { return Call("Stop"); }
  Status do_Start() override { return Call("Start"); }
  Status do_put_BitsPerSample(int16_t) override { return Call("BitsPerSample"); }
  Status do_put_NumChannels(int16_t) override { return Call("NumChannels"); }
  Status do_put_SampleRate(float) override { return Call("SampleRate"); }
};

class FakeOsc final : public automation::Object<IOscDefaults> {
 public:
  std::string failing;

 protected:
  // Unlike FakeWave, this fake records no calls; only its failure matters to the cases.
  Status Call(const std::string& name) { return name == failing ? E_FAIL : S_OK; }
  Status do_put_WaveForm(WaveForm) override { return Call("WaveForm"); }
  Status do_put_Amplitude(float) override { return Call("Amplitude"); }
  Status do_put_Frequency(float) override { return Call("Frequency"); }
  Status do_put_Pan(float) override { return Call("Pan"); }
};

class SenseToneTest : public JSOscTest {
 protected:
  // StartSenseTone and StopSenseTone find the sense oscillator through the context, so it is
  // registered here before any case runs.
  SenseToneTest() { context_->jsOsc = osc_; }

  // The tone's start with its description.
  std::pair<Status, std::string> Start() {
    // Cleared first, so the text taken afterwards can only come from this start.
    automation::ClearErrorInfo();
    const Status s = StartSenseTone(*context_);
    return {s, automation::TakeErrorInfo()};
  }
};

// The wave's last recorded call is its failing step, or SampleRate whenever an oscillator step
// fails. So the wave's set-up through SampleRate comes before the oscillator's steps, and nothing
// runs after a failure.
TEST_F(SenseToneTest, EachFailingStepEndsTheStartWithItsTextWhileTheSenseOscillatorRuns) {
  struct Case {
    std::string waveFails;
    std::string oscFails;
    const char* text;
  };
  const Case cases[] = {
      {"Stop", "", "JackSenseMgr: Error stopping Wave object"},
      {"BitsPerSample", "", "JackSenseMgr: Error setting wave bps"},
      {"NumChannels", "", "JackSenseMgr: Error setting wave #channels"},
      {"SampleRate", "", "JackSenseMgr: Error setting sample rate"},
      {"", "WaveForm", "JackSenseMgr: Error setting waveform"},
      {"", "Amplitude", "JackSenseMgr: Error setting wave amplitude"},
      {"", "Frequency", "JackSenseMgr: Error setting osc frequency"},
      {"", "Pan", "JackSenseMgr: Error setting osc pan"},
      // Stand-ins cannot be joined like the owner's own stream objects.
      {"", "", "JackSenseMgr: Error connecting osc to wave"},
  };
  for (const Case& c : cases) {
    auto wave = MakeRef<FakeWave>();
    auto osc = MakeRef<FakeOsc>();
    wave->failing = c.waveFails;
    osc->failing = c.oscFails;
    context_->waveOut = wave;
    context_->osc = osc;
    // Each case begins from a stopped oscillator, so the running state checked below comes from
    // this start.
    ASSERT_SUCCEEDED(osc_->Stop());
    const auto [status, text] = Start();
    // With no step failing, the start reaches the joining step, which refuses the fakes with
    // E_UNEXPECTED rather than E_FAIL.
    EXPECT_EQ(status, c.waveFails.empty() && c.oscFails.empty() ? automation::E_UNEXPECTED : E_FAIL) << c.text;
    EXPECT_EQ(text, c.text);
    EXPECT_EQ(State(), jsosRunning) << c.text;
    EXPECT_EQ(wave->calls.empty() ? "" : wave->calls.back(), c.waveFails.empty() ? "SampleRate" : c.waveFails)
        << "no step after the failing one: " << c.text;
  }
}

// A missing stream object fails the start with its own text, yet the sense oscillator is already
// running by then.
TEST_F(SenseToneTest, WithoutTheStreamObjectsTheStartSaysWhichIsMissing) {
  struct Case {
    bool osc;
    bool wave;
    const char* text;
  };
  const Case cases[] = {
      {false, true, "JackSenseMgr: Error accessing Osc object"},
      {true, false, "JackSenseMgr: Error accessing Wave object"},
  };
  for (const Case& c : cases) {
    context_->osc = c.osc ? Ref<IOsc>(MakeRef<FakeOsc>()) : nullptr;
    context_->waveOut = c.wave ? Ref<IWaveOut>(MakeRef<FakeWave>()) : nullptr;
    ASSERT_SUCCEEDED(osc_->Stop());
    const auto [status, text] = Start();
    EXPECT_TRUE(automation::Failed(status));
    EXPECT_EQ(text, c.text);
    EXPECT_EQ(State(), jsosRunning);
  }
  // Without the sense oscillator the start fails too, with a text of its own.
  context_->jsOsc = nullptr;
  const auto [status, text] = Start();
  EXPECT_TRUE(automation::Failed(status)) << "no sense oscillator is no success";
  EXPECT_EQ(text, "JackSenseMgr: Error accessing JSOsc object");
}

// With real stream objects the start succeeds. The oscillator is joined to the wave output, the
// wave is set to 48000 Hz stereo and the amplitude to -60, and one driver tone request goes out at
// the default 16000 Hz.
TEST_F(SenseToneTest, TheOwnersStreamObjectsPlayTheToneUntilItStops) {
  auto backend = std::make_shared<audio::NullWaveOutBackend>(2);
  auto wave = MakeRef<WaveOut>(std::make_shared<TestStreamsContext>(backend));
  auto tone = MakeRef<Osc>();
  context_->waveOut = wave;
  context_->osc = tone;
  const auto [status, text] = Start();
  ASSERT_EQ(status, S_OK) << text;
  EXPECT_EQ(tone->connectedOutput(), wave.get());
  float rate = 0;
  int16_t channels = 0;
  ASSERT_SUCCEEDED(wave->get_SampleRate(&rate));
  ASSERT_SUCCEEDED(wave->get_NumChannels(&channels));
  EXPECT_EQ(rate, 48000.0F);
  EXPECT_EQ(channels, 2);
  float amplitude = 0;
  ASSERT_SUCCEEDED(tone->get_Amplitude(&amplitude));
  EXPECT_EQ(amplitude, -60.0F);
  EXPECT_EQ(context_->senseTones, (std::vector<Tone>{{true, 16000}}));

  // Stopping the tone stops the sense oscillator, which sends the matching off request.
  EXPECT_EQ(StopSenseTone(*context_), S_OK);
  EXPECT_EQ(State(), jsosStopped);
  EXPECT_EQ(context_->senseTones, (std::vector<Tone>{{true, 16000}, {false, 16000}}));
}

// Every step before starting the wave succeeds with real objects. Only the start fails, because
// the wave output has no backend, and the oscillator is left running.
TEST_F(SenseToneTest, AWaveOutputWithoutADeviceFailsTheLastStep) {
  context_->waveOut = MakeRef<WaveOut>();  // no sound service: no device to start
  context_->osc = MakeRef<Osc>();
  const auto [status, text] = Start();
  EXPECT_TRUE(automation::Failed(status));
  EXPECT_EQ(text, "JackSenseMgr: Error starting wave");
  EXPECT_EQ(State(), jsosRunning);
}

// StopSenseTone reports the missing wave output as a failure but stops the sense oscillator
// anyway.
TEST_F(SenseToneTest, StoppingWithoutAWaveOutputStillStopsTheSenseOscillator) {
  ASSERT_SUCCEEDED(osc_->Start());
  EXPECT_TRUE(automation::Failed(StopSenseTone(*context_)));
  EXPECT_EQ(State(), jsosStopped);
}

}  // namespace
}  // namespace vexosrv::testing
