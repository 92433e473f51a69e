// The Application's test tone: its oscillator and wave output joined by
// ConnectOscToWaveOut, on the sound service it was given.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include "VexoSrv/streams/osc.h"
#include "VexoSrv/streams/wave_out.h"
#include "audio/null/null_wave_out.h"
#include "automation/error_info.h"
#include "automation/status.h"
#include "tests/VexoSrv/core/application_test_env.h"
#include "tests/support/status_assertions.h"

namespace vexosrv::testing {
namespace {

using automation::MakeRef;
using automation::Ref;
using automation::S_OK;
using namespace std::chrono_literals;

class ApplicationStreamsTest : public ApplicationTest {
 protected:
  Ref<Application> MakeAppWithSound() {
    ApplicationEnvironment env = Environment();
    env.audio = sound_;
    return MakeRef<Application>(std::move(env));
  }
  bool Playing() {
    const uint64_t before = sound_->BytesPlayed();
    std::this_thread::sleep_for(100ms);
    return sound_->BytesPlayed() > before;
  }
  std::shared_ptr<audio::NullWaveOutBackend> sound_ = std::make_shared<audio::NullWaveOutBackend>();
};

TEST_F(ApplicationStreamsTest, InitPlaysTheWakeUpSilenceOnceAndSetsTheMonitorGain) {
  auto app = MakeAppWithSound();
  ASSERT_EQ(app->Init(), S_OK);
  EXPECT_EQ(sound_->BytesPlayed(), 4096u) << "1024 frames of 16-bit stereo";
  ASSERT_EQ(app->Init(), S_OK);
  EXPECT_EQ(sound_->BytesPlayed(), 4096u) << "only once per process start";
  // The monitor's gain is -30 dB whatever the driver answered (here: no driver).
  Ref<IMonitor> monitor;
  ASSERT_SUCCEEDED(app->get_Monitor(&monitor));
  float gain = 0;
  ASSERT_EQ(monitor->get_GaindB(&gain), S_OK);
  EXPECT_EQ(gain, -30.0f);
}

TEST_F(ApplicationStreamsTest, ConnectJoinsTheApplicationsOwnOscillatorAndOutput) {
  auto app = MakeAppWithSound();
  EXPECT_EQ(app->ConnectOscToWaveOut(), S_OK) << "before Init there is nothing to connect";
  ASSERT_EQ(app->Init(), S_OK);

  // A wave output a client makes on its own does not take the tone away.
  auto own = MakeRef<WaveOut>(app->context());
  Ref<IWaveOut> wave;
  Ref<IOsc> osc;
  ASSERT_SUCCEEDED(app->get_WaveOut(&wave));
  ASSERT_SUCCEEDED(app->get_Osc(&osc));
  ASSERT_SUCCEEDED(wave->Stop());
  ASSERT_SUCCEEDED(wave->put_SampleRate(48000.0f));
  ASSERT_SUCCEEDED(osc->put_Frequency(20000.0f));
  ASSERT_EQ(app->ConnectOscToWaveOut(), S_OK);
  ASSERT_SUCCEEDED(wave->Start());
  EXPECT_TRUE(Playing());
  EXPECT_EQ(own->Preroll(), automation::DISP_E_EXCEPTION);
  EXPECT_EQ(automation::TakeErrorInfo(), "Preroll error: No fill routine.");

  // With the Application and the oscillator gone the tone stops, and the output
  // a client still holds never calls the oscillator again.
  osc = nullptr;
  app.reset();
  EXPECT_FALSE(Playing());
  EXPECT_EQ(wave->Preroll(), automation::DISP_E_EXCEPTION);
  EXPECT_EQ(automation::TakeErrorInfo(), "Preroll error: No fill routine.");
}

}  // namespace
}  // namespace vexosrv::testing
