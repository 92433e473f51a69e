#include "audio/oscillator.h"

#include "audio/wave_output.h"

namespace audio {

Oscillator::~Oscillator() {
  if (WaveOutput* output = LinkedOutput()) {
    (void)output->Stop();  // always succeeds
    output->ClearFillRoutine(this);
  }
}

int32_t Oscillator::RampToZero() {
  std::lock_guard lock(rampMutex_);
  if (rampDownRequested_) return atZero_ ? 1 : 0;
  atZero_ = false;
  rampUpRequested_ = false;
  rampUpDone_ = false;
  rampDownRequested_ = true;
  return 0;
}

int32_t Oscillator::ResumeFromZero() {
  std::lock_guard lock(rampMutex_);
  if (rampUpRequested_) return rampUpDone_ ? 1 : 0;
  if (atZero_) {
    atZero_ = false;
    rampUpDone_ = false;
    rampUpRequested_ = true;
    rampDownRequested_ = false;
    return 0;
  }
  rampDownRequested_ = false;
  rampUpDone_ = true;
  return -1;
}

Oscillator::Ramp Oscillator::TakeRamp() {
  std::lock_guard lock(rampMutex_);
  if (rampDownRequested_) return atZero_ ? Ramp::kSilent : Ramp::kDown;
  if (rampUpRequested_ && rampUpDone_) {
    rampUpRequested_ = false;
    return Ramp::kNone;
  }
  return rampUpRequested_ ? Ramp::kUp : Ramp::kNone;
}

void Oscillator::FinishRamp() {
  std::lock_guard lock(rampMutex_);
  if (rampDownRequested_) {
    atZero_ = true;
  } else if (rampUpRequested_) {
    rampUpDone_ = true;
  }
}

int32_t Oscillator::Fill(void* context, uint8_t* buffer, int32_t byteCount) {
  return static_cast<Oscillator*>(context)->FillBuffer(buffer, byteCount);
}

void Connect(Oscillator& oscillator, WaveOutput& output) {
  // An output this oscillator fed before stops calling it: it would go on
  // filling with another output's format and counter, and outlive the link.
  if (WaveOutput* previous = oscillator.LinkedOutput(); previous != nullptr && previous != &output) {
    previous->ClearFillRoutine(&oscillator);
  }
  output.SetFillRoutine(&Oscillator::Fill, &oscillator);
  oscillator.Link(&output);
  (void)output.Preroll();  // connecting works whether or not the device plays
}

}  // namespace audio
