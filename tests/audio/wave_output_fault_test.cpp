// A playing device that goes away: the stream ends with an error status and
// nothing hangs.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>

#include "audio/null/null_wave_out.h"
#include "audio/wave_output.h"
#include "automation/error_info.h"
#include "tests/audio/audio_test_support.h"
#include "tests/support/status_assertions.h"

namespace {

using audio::WaveOutput;
using audio_test::CountingFill;
using audio_test::WaitUntil;
using namespace std::chrono_literals;

// A test name, the action that breaks the back end mid-stream, and the status StreamError must
// then report.
struct FaultCase {
  const char* name;
  std::function<void(audio::NullWaveOutBackend&)> fault;
  int32_t streamError;
};

class DeviceGone : public ::testing::TestWithParam<FaultCase> {
 protected:
  // Shared between the test and the output, so the test can break the device while the output is
  // using it.
  std::shared_ptr<audio::NullWaveOutBackend> backend = std::make_shared<audio::NullWaveOutBackend>();
  CountingFill counting;
  // A device that takes nothing for 300 ms is taken for gone.
  WaveOutput output{backend, 300ms};
};

TEST_P(DeviceGone, EndsTheStreamWithAnError) {
  // 192000 Hz makes each block short, so completions and refills follow one another quickly.
  output.SetSampleRate(192000);
  output.SetFillRoutine(&CountingFill::Fill, &counting);
  ASSERT_SUCCEEDED(output.Start());
  // Six fills is more than the four queued by the preroll, so refills are known to be running
  // before the fault is applied.
  ASSERT_TRUE(WaitUntil([&] { return counting.calls >= 6; }));
  EXPECT_EQ(output.StreamError(), automation::S_OK);

  GetParam().fault(*backend);
  ASSERT_TRUE(WaitUntil([&] { return output.StreamError() != automation::S_OK; }));
  EXPECT_EQ(static_cast<int32_t>(output.StreamError()), GetParam().streamError);
  EXPECT_FALSE(output.IsRunning());
  // The count is taken once the error shows; after 100 ms it must be unchanged, proving refilling
  // stopped along with the stream.
  const int fills = counting.calls;
  std::this_thread::sleep_for(100ms);
  EXPECT_EQ(counting.calls, fills);

  // Start cannot bring a failed device back...
  EXPECT_EQ(output.Start(), automation::DISP_E_EXCEPTION);
  // The failed Start leaves this text behind, and TakeErrorInfo returns it.
  EXPECT_EQ(automation::TakeErrorInfo(), "Start error: Error in waveOutRestart.");
  // ...and Stop closes it as usual.
  EXPECT_SUCCEEDED(output.Stop());
  EXPECT_FALSE(output.IsOpened());
}

INSTANTIATE_TEST_SUITE_P(
    WaveOutput, DeviceGone,
    ::testing::Values(
        FaultCase{"Unplugged", [](audio::NullWaveOutBackend& b) { b.Unplug(); }, static_cast<int32_t>(0x80070013)},
        FaultCase{"StopsTakingSamples", [](audio::NullWaveOutBackend& b) { b.Freeze(true); },
                  static_cast<int32_t>(0x8007006E)}),
    [](const ::testing::TestParamInfo<FaultCase>& info) { return std::string(info.param.name); });

TEST(DeviceGoneAndBack, AFreshStartOpensTheDeviceAgain) {
  auto backend = std::make_shared<audio::NullWaveOutBackend>();
  CountingFill counting;
  // No timeout is given here; this test relies only on the unplug error.
  WaveOutput output{backend};
  output.SetSampleRate(192000);
  output.SetFillRoutine(&CountingFill::Fill, &counting);
  ASSERT_SUCCEEDED(output.Start());
  backend->Unplug();
  ASSERT_TRUE(WaitUntil([&] { return output.StreamError() != automation::S_OK; }));
  EXPECT_SUCCEEDED(output.Stop());

  // Stop clears the failed stream, but while the device stays unplugged a new Start fails and
  // nothing is left open.
  EXPECT_EQ(output.Start(), automation::DISP_E_EXCEPTION);  // still unplugged: it does not open
  EXPECT_FALSE(output.IsOpened());
  (void)automation::TakeErrorInfo();
  EXPECT_SUCCEEDED(output.Stop());

  // Once replugged, a fresh Start opens the device again, the stream error is back to S_OK, and
  // refills resume.
  backend->Replug();
  ASSERT_SUCCEEDED(output.Start());
  EXPECT_EQ(output.StreamError(), automation::S_OK);
  const int fills = counting.calls;
  EXPECT_TRUE(WaitUntil([&] { return counting.calls > fills + 2; }));
}

}  // namespace
