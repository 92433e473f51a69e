// The wave output through ALSA, with no sound card: a user configuration puts
// ALSA's file plugin in front of its null device, so whatever the stream plays
// lands in a file and can be compared with what the fill wrote.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "audio/alsa/alsa_wave_out.h"
#include "audio/oscillator.h"
#include "audio/wave_output.h"
#include "automation/error_info.h"
#include "tests/audio/alsa_test_configuration.h"
#include "tests/audio/audio_test_support.h"
#include "tests/support/status_assertions.h"

namespace {

using audio::Oscillator;
using audio::WaveOutput;
using audio_test::AlsaConfiguration;
using audio_test::CountingFill;
using audio_test::DeviceIndex;
using audio_test::kFullDiskDevice;
using audio_test::kRecordDevice;
using audio_test::ReadFile;
using audio_test::RecordingFill;
using audio_test::WaitUntil;

// Registering at static initialisation lets the environment's SetUp point ALSA_CONFIG_PATH at the
// test configuration before any test makes its first ALSA call.
[[maybe_unused]] ::testing::Environment* const kAlsaConfiguration =
    ::testing::AddGlobalTestEnvironment(new AlsaConfiguration);

// One stream format. `name` becomes the instantiated test's name.
struct FormatCase {
  const char* name;
  float rate;
  int16_t bits;
  int16_t channels;
};

class AlsaPlayback : public ::testing::TestWithParam<FormatCase> {
 protected:
  // Each test gets its own backend object.
  std::shared_ptr<audio::AlsaWaveOutBackend> backend = std::make_shared<audio::AlsaWaveOutBackend>();
};

// The file holds the blocks in the order they were filled, each up to its last
// whole frame, and at least every block that completed before Stop.
TEST_P(AlsaPlayback, WritesExactlyWhatTheFillWrote) {
  const FormatCase& c = GetParam();
  Oscillator oscillator;
  oscillator.SetFrequency(997);
  oscillator.SetPan(30);
  // RecordingFill fills through the oscillator and keeps a copy of every block in fill order, so
  // the file can be checked byte for byte against it.
  RecordingFill recording(oscillator);
  WaveOutput output{backend};
  output.SetSampleRate(c.rate);
  output.SetBitsPerSample(c.bits);
  output.SetNumChannels(c.channels);
  output.SetFillRoutine(&RecordingFill::Fill, &recording);
  oscillator.Link(&output);

  constexpr size_t kCompleted = 8;
  ASSERT_SUCCEEDED(output.Start());
  // The test waits for four blocks beyond kCompleted. The file check below then only requires
  // kCompleted whole blocks in the file.
  ASSERT_TRUE(WaitUntil([&] { return recording.Count() >= 4 + kCompleted; }));
  EXPECT_SUCCEEDED(output.Stop());
  EXPECT_EQ(output.StreamError(), automation::S_OK);

  // Bytes per frame round the bits up to whole bytes. For example, 20-bit stereo is (20 + 7) / 8 *
  // 2 = 6 bytes, and 8-bit mono is 1 byte.
  const size_t frameBytes = static_cast<size_t>((c.bits + 7) / 8 * c.channels);
  // Only the whole frames of a block are compared. With 6-byte frames, 16384 - 16384 % 6 = 16380
  // bytes. Mono 8-bit keeps all 16384.
  const size_t playable = WaveOutput::kBufferBytes - WaveOutput::kBufferBytes % frameBytes;
  std::vector<uint8_t> filled;
  for (const std::vector<uint8_t>& block : recording.Blocks()) {
    // Trailing bytes past the last whole frame are dropped, so each block is concatenated at
    // `playable` bytes, as the file holds it.
    filled.insert(filled.end(), block.begin(), block.begin() + playable);
  }
  const std::vector<uint8_t> played = ReadFile(AlsaConfiguration::Path("default.raw"));
  ASSERT_GE(played.size(), kCompleted * playable);
  // The file may end before the last filled blocks, but it can never hold more than was filled.
  ASSERT_LE(played.size(), filled.size());
  EXPECT_EQ(played.size() % frameBytes, 0u);
  EXPECT_TRUE(std::equal(played.begin(), played.end(), filled.begin())) << "played bytes differ from the fill";
  oscillator.Link(nullptr);
}

INSTANTIATE_TEST_SUITE_P(WaveOutput, AlsaPlayback,
                         ::testing::Values(FormatCase{"Mono8", 8000, 8, 1}, FormatCase{"Stereo16", 48000, 16, 2},
                                           FormatCase{"Stereo20", 48000, 20, 2}, FormatCase{"Stereo24", 44100, 24, 2},
                                           FormatCase{"Stereo32", 96000, 32, 2},
                                           FormatCase{"SixChannels16", 48000, 16, 6}),
                         [](const ::testing::TestParamInfo<FormatCase>& info) { return std::string(info.param.name); });

// A device id is the device's index in the backend's list of playback devices.
TEST(AlsaDevices, DeviceIdsAreTheListedPlaybackDevices) {
  auto backend = std::make_shared<audio::AlsaWaveOutBackend>();
  const int32_t record = DeviceIndex(kRecordDevice);
  ASSERT_GE(record, 0) << "the test configuration's device is not listed";
  const int count = backend->DeviceCount();

  CountingFill counting;
  WaveOutput output{backend};
  // `count` is one past the last valid id, so it must be rejected.
  EXPECT_EQ(output.SetDeviceID(count), automation::E_INVALIDARG);
  ASSERT_SUCCEEDED(output.SetDeviceID(record));
  output.SetFillRoutine(&CountingFill::Fill, &counting);
  ASSERT_SUCCEEDED(output.Start());
  // Each fill call writes its call number into every byte. Six calls give margin for the first two
  // blocks, all 0 then all 1, to reach record.raw.
  ASSERT_TRUE(WaitUntil([&] { return counting.calls >= 6; }));
  EXPECT_SUCCEEDED(output.Stop());

  // Block n was filled with the byte n.
  const std::vector<uint8_t> played = ReadFile(AlsaConfiguration::Path("record.raw"));
  ASSERT_GE(played.size(), 2u * WaveOutput::kBufferBytes);
  EXPECT_EQ(std::count(played.begin(), played.begin() + WaveOutput::kBufferBytes, 0), WaveOutput::kBufferBytes);
  EXPECT_EQ(std::count(played.begin() + WaveOutput::kBufferBytes, played.begin() + 2 * WaveOutput::kBufferBytes, 1),
            WaveOutput::kBufferBytes);
}

// The full-disk device writes to /dev/full, so the stream starts and then fails once the plugin
// flushes.
TEST(AlsaDevices, AFailingDeviceEndsTheStream) {
  auto backend = std::make_shared<audio::AlsaWaveOutBackend>();
  const int32_t full = DeviceIndex(kFullDiskDevice);
  ASSERT_GE(full, 0);
  CountingFill counting;
  WaveOutput output{backend};
  ASSERT_SUCCEEDED(output.SetDeviceID(full));
  output.SetFillRoutine(&CountingFill::Fill, &counting);
  ASSERT_SUCCEEDED(output.Start());
  // The failure shows up asynchronously in StreamError, so the test polls for it rather than
  // checking once.
  ASSERT_TRUE(WaitUntil([&] { return output.StreamError() != automation::S_OK; }));
  // Casting through int32_t keeps the status's bit pattern, so it can be compared with an unsigned
  // hex constant.
  const auto error = static_cast<uint32_t>(static_cast<int32_t>(output.StreamError()));
  EXPECT_EQ(error, 0x80070005u);  // EIO: the plugin could not write
  EXPECT_FALSE(output.IsRunning());
  // After the stream has ended on its own, Stop still succeeds and closes the device.
  EXPECT_SUCCEEDED(output.Stop());
  EXPECT_FALSE(output.IsOpened());
}

}  // namespace
