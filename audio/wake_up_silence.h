// A short burst of silence played once on the codec's output when the engine
// starts, which wakes an output that sleeps while nothing plays.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "audio/wave_out_backend.h"

namespace audio {

// 1024 frames of 48 kHz 16-bit stereo.
inline constexpr uint32_t kWakeUpFrames = 1024;
inline constexpr uint32_t kWakeUpRate = 48000;
inline constexpr size_t kWakeUpBytes = kWakeUpFrames * 4;
// How often the end is checked, 20 ms apart: (1024 / 48 + 100) / 20 = 6, so
// the wait lasts at most 120 ms.
inline constexpr int kWakeUpChecks = (kWakeUpFrames / (kWakeUpRate / 1000) + 100) / 20;
inline constexpr std::chrono::milliseconds kWakeUpCheckPeriod{20};

// The device to play on: the first whose description, in lower case and cut
// to 255 characters, contains "brivanor"; the default device (-1) when that
// is the primary device's own entry or nothing matches.
int32_t WakeUpDevice(const std::vector<OutputDevice>& devices);

// Plays the silence and waits for its end, checking at most kWakeUpChecks
// times and calling `sleep` between checks. 0, or the negative errno of the
// first step that failed (opening the device, handing it the silence).
int PlayWakeUpSilence(WaveOutBackend& backend,
                      const std::function<void(std::chrono::milliseconds)>& sleep = nullptr);

}  // namespace audio
