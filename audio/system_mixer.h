#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace audio {

// The platform's mixer as the engine's mixer objects need it: numbered mixer
// devices, each with destination lines (what a sound ends up in: speakers,
// recording) and on each destination its source lines (what is mixed into
// it), the volume control of a line, and a control's value as one unsigned
// 32-bit number for every channel at once. Every member answers 0 or a
// negative errno and leaves its outputs alone on failure; open devices are
// known by small handles. Members may be called from any thread.
class SystemMixer {
 public:
  virtual ~SystemMixer() = default;

  // The line a destination feeds, as the platform classifies it.
  enum class Component { kSpeakers, kWaveIn, kOther };

  virtual int DeviceCount() = 0;
  virtual int DestinationCount(int device, uint32_t* count) = 0;
  virtual int Open(int device, int32_t* handle) = 0;
  virtual void Close(int32_t handle) = 0;
  // How many source lines feed destination `destination`, and what it is.
  virtual int Destination(int32_t handle, uint32_t destination, uint32_t* connections, Component* component) = 0;
  // Whether source `source` of `destination` exists (its name, for traces).
  virtual int Source(int32_t handle, uint32_t destination, uint32_t source, std::string* name) = 0;
  // The destination whose component is `component`.
  virtual int FindDestination(int32_t handle, Component component, uint32_t* destination) = 0;
  // The volume control of a destination: its identifier.
  virtual int VolumeControl(int32_t handle, uint32_t destination, uint32_t* control) = 0;
  // The value of every channel of a control, 0 .. 65535 across its range.
  // A value outside 0 .. 65535 is refused (-ERANGE), as is a control whose
  // range is empty or inverted (-EDOM); nothing is changed then.
  virtual int SetValue(int32_t handle, uint32_t control, uint32_t value) = 0;
  virtual int ReadValue(int32_t handle, uint32_t control, uint32_t* value) = 0;
};

// The system mixer through alsa-lib's control interface (audio/alsa/alsa_mixer.cpp).
std::shared_ptr<SystemMixer> MakeAlsaMixer();
// A system without mixer devices.
std::shared_ptr<SystemMixer> MakeNoMixer();

// A value 0 .. 65535 on the range min .. max, rounded to the nearest step, and
// back. Ranges must not be empty (max > min).
long ScaleToRange(uint32_t value, long min, long max);
uint32_t ScaleFromRange(long raw, long min, long max);

}  // namespace audio
