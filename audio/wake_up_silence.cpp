/*
 * Plays one short block of silence on a device chosen by description. The sink is fed in parts,
 * then started by hand, since the block may be shorter than what the device waits for before
 * starting by itself, and then polled until it ends; returning destroys the sink and closes the
 * device.
 */
#include "audio/wake_up_silence.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <memory>
#include <thread>

#include "audio/wave_format.h"

namespace audio {

int32_t WakeUpDevice(const std::vector<OutputDevice>& devices) {
  for (const OutputDevice& device : devices) {
    std::string text = device.description.substr(0, 255);
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // The first match wins; a matching primary entry returns its id -1, the default device.
    if (text.find("brivanor") != std::string::npos) return device.id;
  }
  return -1;
}

int PlayWakeUpSilence(WaveOutBackend& backend, const std::function<void(std::chrono::milliseconds)>& sleep) {
  const auto pause = [&](std::chrono::milliseconds time) {
    if (sleep) {
      sleep(time);
    } else {
      std::this_thread::sleep_for(time);
    }
  };
  std::unique_ptr<PcmSink> sink;
  const WaveFormatExtensible format = MakeWaveFormat(static_cast<float>(kWakeUpRate), 16, 2);
  if (const int err = backend.Open(WakeUpDevice(backend.OutputDevices()), format, &sink); err < 0) return err;
  static constexpr std::array<uint8_t, kWakeUpBytes> kSilence{};
  // The device may take the silence in parts; it has room for all of it
  // within a few of its own waits.
  size_t done = 0;
  // Bounded at 50 rounds; after a partial write, the round waits up to 20 ms for room.
  for (int attempt = 0; done < kSilence.size() && attempt < 50; ++attempt) {
    const long taken = sink->Write(kSilence.data() + done, kSilence.size() - done);
    if (taken < 0) return static_cast<int>(taken);
    done += static_cast<size_t>(taken);
    if (done < kSilence.size()) {
      if (const int err = sink->Wait(kWakeUpCheckPeriod); err < 0) return err;
    }
  }
  sink->Start();
  // A sink that keeps the default Playing, which answers false, ends this loop at once.
  for (int check = 0; check < kWakeUpChecks && sink->Playing(); ++check) pause(kWakeUpCheckPeriod);
  return 0;
}

}  // namespace audio
