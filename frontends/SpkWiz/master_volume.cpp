/*
 * Wraps the speaker volume control of mixer device 0. Open finds the speaker destination and its
 * volume control and keeps the handle, which the destructor closes. Read and Write return false
 * until Open has succeeded.
 */
#include "frontends/SpkWiz/master_volume.h"

#include "audio/system_mixer.h"

namespace spkwiz {

MasterVolume::MasterVolume(std::shared_ptr<audio::SystemMixer> mixer) : mixer_(std::move(mixer)) {}

MasterVolume::~MasterVolume() {
  if (handle_ >= 0) mixer_->Close(handle_);
}

bool MasterVolume::Open() {
  if (handle_ >= 0) return true;
  if (!mixer_ || mixer_->DeviceCount() <= 0) return false;
  int32_t handle = -1;
  if (mixer_->Open(0, &handle) != 0) return false;
  uint32_t destination = 0;
  if (mixer_->FindDestination(handle, audio::SystemMixer::Component::kSpeakers, &destination) != 0 ||
      mixer_->VolumeControl(handle, destination, &control_) != 0) {
    // A half-opened device is closed so that handle_ stays -1 and a later Open may try again.
    mixer_->Close(handle);
    return false;
  }
  handle_ = handle;
  return true;
}

bool MasterVolume::Read(uint32_t* volume) { return handle_ >= 0 && mixer_->ReadValue(handle_, control_, volume) == 0; }

bool MasterVolume::Write(uint32_t volume) { return handle_ >= 0 && mixer_->SetValue(handle_, control_, volume) == 0; }

}  // namespace spkwiz
