// An ALSA configuration for tests without a sound card: ALSA's file plugin in
// front of its null device, so whatever a stream plays lands in a file.
//
// ALSA reads ALSA_CONFIG_PATH at its first call in the process, so a program
// registers the environment once, before any test runs:
//   ::testing::AddGlobalTestEnvironment(new audio_test::AlsaConfiguration);
#pragma once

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
#include "tests/support/temp_dir.h"

namespace audio_test {

// Plays into record.raw, and is listed among the playback devices.
inline constexpr const char* kRecordDevice = "brivanor_test_record";
// Writes to /dev/full fail once the plugin's buffer is flushed: a device that
// goes away after it has started playing.
inline constexpr const char* kFullDiskDevice = "brivanor_test_full";

// The default device plays into default.raw.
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

inline std::vector<uint8_t> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The device id of the PCM `name`, or -100 when ALSA does not list it.
inline int32_t DeviceIndex(const std::string& name) {
  const std::vector<std::string> names = audio::AlsaWaveOutBackend::PlaybackDeviceNames();
  const auto found = std::find(names.begin(), names.end(), name);
  return found == names.end() ? -100 : static_cast<int32_t>(found - names.begin());
}

}  // namespace audio_test
