/*
 * Wraps device 0 of the context's system mixer. Init counts the devices, reads the destination
 * count, opens the device and builds one MixerDestLine per destination. It then finds the speaker
 * destination and its volume control. A failure before Open resets deviceCount_ to 0, and the
 * destructor closes the handle only while deviceCount_ is above 0. The volume methods act on that
 * one control through the saved handle.
 */
#include "VexoSrv/streams/ms_mixer.h"

#include "VexoSrv/streams/mixer_dest_line.h"
#include "automation/error_info.h"

namespace vexosrv {

using automation::DISP_E_EXCEPTION;
using automation::Error;
using automation::MakeRef;
using automation::Ref;
using automation::S_OK;
using automation::Status;

MSMixer::MSMixer(std::shared_ptr<StreamsContext> context) : context_(std::move(context)) {}

MSMixer::~MSMixer() {
  // A handle that was never opened is not closed, because every failure before Open resets
  // deviceCount_.
  if (deviceCount_ > 0 && mixer_) mixer_->Close(handle_);
}

Status MSMixer::FailOpen(const char* text) {
  deviceCount_ = 0;
  // mixer_ is non-null here: FailOpen is reached only after Open succeeded.
  mixer_->Close(handle_);
  return Error(DISP_E_EXCEPTION, text);
}

Status MSMixer::do_Init() {
  // An object whose earlier Init failed before Open can be initialised again; one whose Init
  // reached Open cannot.
  if (deviceCount_ != 0) return Error(DISP_E_EXCEPTION, "MSMixer already initialized");
  destLines_ = MakeRef<MixerDestLines>();
  if (!destLines_) return Error(DISP_E_EXCEPTION, "Error creating MixerDestLines collection");
  mixer_ = context_ ? context_->Mixer() : nullptr;
  // No context or no mixer counts as zero devices.
  deviceCount_ = mixer_ ? mixer_->DeviceCount() : 0;
  if (deviceCount_ == 0) return Error(DISP_E_EXCEPTION, "Error: mixerGetNumDevs() returned 0");
  // Only device 0 is used; destinations_ sets how many lines the loop below makes.
  if (mixer_->DestinationCount(0, &destinations_) < 0) {
    deviceCount_ = 0;
    return Error(DISP_E_EXCEPTION, "Error getting mixer caps.");
  }
  if (mixer_->Open(0, &handle_) < 0) {
    deviceCount_ = 0;
    return Error(DISP_E_EXCEPTION, "Error opening mixer");
  }
  // A line that fails leaves the mixer open and counted, and the lines made so far.
  for (uint32_t d = 0; d < destinations_; ++d) {
    Ref<MixerDestLine> line = MakeRef<MixerDestLine>(mixer_);
    if (!line) return automation::E_OUTOFMEMORY;
    // Destination lines are numbered 0 to destinations_ - 1 under the open handle.
    if (const Status s = line->Init(handle_, static_cast<int32_t>(d)); automation::Failed(s)) return s;
    if (const Status s = destLines_->Add(line.get()); automation::Failed(s)) return s;
  }
  uint32_t speakers = 0;
  // The speaker destination's index is looked up by component rather than assumed to be 0.
  if (mixer_->FindDestination(handle_, audio::SystemMixer::Component::kSpeakers, &speakers) < 0) {
    return FailOpen("Error mixerGetLineInfo()");
  }
  if (mixer_->VolumeControl(handle_, speakers, &volumeControl_) < 0) return FailOpen("Error mixerGetLineControls()");
  return S_OK;
}

Status MSMixer::do_SetVolumeControl(int32_t vol) {
  // Before a successful Init a set quietly succeeds, while a read below reports E_UNEXPECTED.
  if (deviceCount_ <= 0) return S_OK;
  // The value travels as the platform's unsigned 32 bits: -1 is 4294967295,
  // which no control takes.
  if (mixer_->SetValue(handle_, volumeControl_, static_cast<uint32_t>(vol)) < 0) {
    return Error(DISP_E_EXCEPTION, "Error setting mixer volume control");
  }
  return S_OK;
}

Status MSMixer::do_ReadVolumeControl(int32_t* vol) {
  if (deviceCount_ == 0) return automation::E_UNEXPECTED;
  uint32_t value = 0;
  if (mixer_->ReadValue(handle_, volumeControl_, &value) < 0) {
    return Error(DISP_E_EXCEPTION, "Error reading mixer volume control");
  }
  *vol = static_cast<int32_t>(value);
  return S_OK;
}

Status MSMixer::do_get_MixerDestLines(Ref<IMixerDestLines>* value) {
  // This is null only before Init, or when making the collection failed.
  if (!destLines_) return Error(DISP_E_EXCEPTION, "MixerDestLines not initialized");
  *value = Ref<IMixerDestLines>(destLines_.get());
  return S_OK;
}

}  // namespace vexosrv
