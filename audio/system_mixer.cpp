/*
 * Gives systems without mixer devices a mixer that refuses every call, and converts control values
 * between 0 .. 65535 and a control's own min .. max range.
 */
#include "audio/system_mixer.h"

#include <algorithm>
#include <cerrno>
#include <cmath>

namespace audio {

namespace {

class NoMixer final : public SystemMixer {
 public:
  // No device exists, so device-level calls answer -ENODEV and calls taking a handle answer
  // -EBADF, since Open never gives one out.
  int DeviceCount() override { return 0; }
  int DestinationCount(int, uint32_t*) override { return -ENODEV; }
  int Open(int, int32_t*) override { return -ENODEV; }
  void Close(int32_t) override {}
  int Destination(int32_t, uint32_t, uint32_t*, Component*) override { return -EBADF; }
  int Source(int32_t, uint32_t, uint32_t, std::string*) override { return -EBADF; }
  int FindDestination(int32_t, Component, uint32_t*) override { return -EBADF; }
  int VolumeControl(int32_t, uint32_t, uint32_t*) override { return -EBADF; }
  int SetValue(int32_t, uint32_t, uint32_t) override { return -EBADF; }
  int ReadValue(int32_t, uint32_t, uint32_t*) override { return -EBADF; }
};

}  // namespace

std::shared_ptr<SystemMixer> MakeNoMixer() { return std::make_shared<NoMixer>(); }

long ScaleToRange(uint32_t value, long min, long max) {
  const double span = static_cast<double>(max) - static_cast<double>(min);
  // The value is capped at 65535, then rounded to a step: 32768 on -100 .. 0 is 50.0008 steps up,
  // so -50.
  return min + std::lround(static_cast<double>(std::min<uint32_t>(value, 65535)) * span / 65535.0);
}

uint32_t ScaleFromRange(long raw, long min, long max) {
  const double span = static_cast<double>(max) - static_cast<double>(min);
  // Raw values outside the range are pulled onto its ends; -50 on -100 .. 0 gives 32767.5, which
  // lround rounds away from zero to 32768.
  const double clamped = std::clamp<double>(static_cast<double>(raw), static_cast<double>(min), static_cast<double>(max));
  return static_cast<uint32_t>(std::lround((clamped - static_cast<double>(min)) * 65535.0 / span));
}

}  // namespace audio
