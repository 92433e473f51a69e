#pragma once

#include <cstdint>
#include <memory>

namespace audio {
class SystemMixer;
}

namespace spkwiz {

// The system mixer's master volume of the speaker output, 0..65535.
class MasterVolume {
 public:
  explicit MasterVolume(std::shared_ptr<audio::SystemMixer> mixer);
  ~MasterVolume();

  // False when no mixer device with a speaker volume opens.
  bool Open();
  bool Read(uint32_t* volume);
  bool Write(uint32_t volume);

 private:
  std::shared_ptr<audio::SystemMixer> mixer_;
  int32_t handle_ = -1;
  uint32_t control_ = 0;
};

}  // namespace spkwiz
