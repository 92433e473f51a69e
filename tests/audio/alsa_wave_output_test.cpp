// The wave output through ALSA, with no sound card: a user configuration puts
// ALSA's file plugin in front of its null device, so whatever the stream plays
// lands in a file and can be compared with what the fill wrote.
#include <alsa/asoundlib.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "audio/alsa/alsa_wave_out.h"
#include "audio/oscillator.h"
#include "audio/wave_output.h"
#include "automation/error_info.h"
#include "tests/audio/audio_test_support.h"
#include "tests/support/status_assertions.h"
#include "tests/support/temp_dir.h"

namespace {

using audio::Oscillator;
using audio::WaveOutput;
using audio_test::CountingFill;
using audio_test::RecordingFill;
using audio_test::WaitUntil;

constexpr const char* kRecordDevice = "brivanor_test_record";
constexpr const char* kFullDiskDevice = "brivanor_test_full";

// ALSA reads ALSA_CONFIG_PATH at its first call in the process, so the
// configuration is written before any test runs.
class AlsaConfiguration : public ::testing::Environment {
 public:
  void SetUp() override {
    dir_ = std::make_unique<test_support::TempDir>("audio-alsa-");
    const std::string config = (dir_->path() / "asound.conf").string();
    std::ofstream out(config);
    out << "</usr/share/alsa/alsa.conf>\n"
        << "pcm.!default { type file slave.pcm \"null\" file \"" << Path("default.raw")
        << "\" format \"raw\" perm 0600 }\n"
        << "pcm." << kRecordDevice << " { type file slave.pcm \"null\" file \"" << Path("record.raw")
        << "\" format \"raw\" perm 0600 hint { show on description \"Records what is played\" } }\n"
        // Writes to /dev/full fail once the plugin's buffer is flushed: a device
        // that goes away after it has started playing.
        << "pcm." << kFullDiskDevice << " { type file slave.pcm \"null\" file \"/dev/full\" format \"raw\""
        << " hint { show on description \"A full disk\" } }\n";
    out.close();
    ::setenv("ALSA_CONFIG_PATH", config.c_str(), 1);
  }
  void TearDown() override {
    snd_config_update_free_global();
    dir_.reset();
  }
  static std::string Path(const std::string& name) { return (dir_->path() / name).string(); }

 private:
  static inline std::unique_ptr<test_support::TempDir> dir_;
};

[[maybe_unused]] ::testing::Environment* const kAlsaConfiguration =
    ::testing::AddGlobalTestEnvironment(new AlsaConfiguration);

std::vector<uint8_t> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

int32_t DeviceIndex(const std::string& name) {
  const std::vector<std::string> names = audio::AlsaWaveOutBackend::PlaybackDeviceNames();
  const auto found = std::find(names.begin(), names.end(), name);
  return found == names.end() ? -100 : static_cast<int32_t>(found - names.begin());
}

struct FormatCase {
  const char* name;
  float rate;
  int16_t bits;
  int16_t channels;
};

class AlsaPlayback : public ::testing::TestWithParam<FormatCase> {
 protected:
  std::shared_ptr<audio::AlsaWaveOutBackend> backend = std::make_shared<audio::AlsaWaveOutBackend>();
};

// The file holds the blocks in the order they were filled, each up to its last
// whole frame, and at least every block that completed before Stop.
TEST_P(AlsaPlayback, WritesExactlyWhatTheFillWrote) {
  const FormatCase& c = GetParam();
  Oscillator oscillator;
  oscillator.SetFrequency(997);
  oscillator.SetPan(30);
  RecordingFill recording(oscillator);
  WaveOutput output{backend};
  output.SetSampleRate(c.rate);
  output.SetBitsPerSample(c.bits);
  output.SetNumChannels(c.channels);
  output.SetFillRoutine(&RecordingFill::Fill, &recording);
  oscillator.Link(&output);

  constexpr size_t kCompleted = 8;
  ASSERT_SUCCEEDED(output.Start());
  ASSERT_TRUE(WaitUntil([&] { return recording.Count() >= 4 + kCompleted; }));
  EXPECT_SUCCEEDED(output.Stop());
  EXPECT_EQ(output.StreamError(), automation::S_OK);

  const size_t frameBytes = static_cast<size_t>((c.bits + 7) / 8 * c.channels);
  const size_t playable = WaveOutput::kBufferBytes - WaveOutput::kBufferBytes % frameBytes;
  std::vector<uint8_t> filled;
  for (const std::vector<uint8_t>& block : recording.Blocks()) {
    filled.insert(filled.end(), block.begin(), block.begin() + playable);
  }
  const std::vector<uint8_t> played = ReadFile(AlsaConfiguration::Path("default.raw"));
  ASSERT_GE(played.size(), kCompleted * playable);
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

TEST(AlsaDevices, DeviceIdsAreTheListedPlaybackDevices) {
  auto backend = std::make_shared<audio::AlsaWaveOutBackend>();
  const int32_t record = DeviceIndex(kRecordDevice);
  ASSERT_GE(record, 0) << "the test configuration's device is not listed";
  const int count = backend->DeviceCount();

  CountingFill counting;
  WaveOutput output{backend};
  EXPECT_EQ(output.SetDeviceID(count), automation::E_INVALIDARG);
  ASSERT_SUCCEEDED(output.SetDeviceID(record));
  output.SetFillRoutine(&CountingFill::Fill, &counting);
  ASSERT_SUCCEEDED(output.Start());
  ASSERT_TRUE(WaitUntil([&] { return counting.calls >= 6; }));
  EXPECT_SUCCEEDED(output.Stop());

  // Block n was filled with the byte n.
  const std::vector<uint8_t> played = ReadFile(AlsaConfiguration::Path("record.raw"));
  ASSERT_GE(played.size(), 2u * WaveOutput::kBufferBytes);
  EXPECT_EQ(std::count(played.begin(), played.begin() + WaveOutput::kBufferBytes, 0), WaveOutput::kBufferBytes);
  EXPECT_EQ(std::count(played.begin() + WaveOutput::kBufferBytes, played.begin() + 2 * WaveOutput::kBufferBytes, 1),
            WaveOutput::kBufferBytes);
}

TEST(AlsaDevices, AFailingDeviceEndsTheStream) {
  auto backend = std::make_shared<audio::AlsaWaveOutBackend>();
  const int32_t full = DeviceIndex(kFullDiskDevice);
  ASSERT_GE(full, 0);
  CountingFill counting;
  WaveOutput output{backend};
  ASSERT_SUCCEEDED(output.SetDeviceID(full));
  output.SetFillRoutine(&CountingFill::Fill, &counting);
  ASSERT_SUCCEEDED(output.Start());
  ASSERT_TRUE(WaitUntil([&] { return output.StreamError() != automation::S_OK; }));
  const auto error = static_cast<uint32_t>(static_cast<int32_t>(output.StreamError()));
  EXPECT_EQ(error, 0x80070005u);  // EIO: the plugin could not write
  EXPECT_FALSE(output.IsRunning());
  EXPECT_SUCCEEDED(output.Stop());
  EXPECT_FALSE(output.IsOpened());
}

}  // namespace
