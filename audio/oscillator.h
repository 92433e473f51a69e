#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

namespace audio {

class WaveOutput;

// A sine or square test tone written straight into a wave output's blocks, in
// whatever format that output is set to. The members follow the engine's Osc
// object one for one.
//
// Threads: the fill runs on the wave output's stream thread while the members
// are called from the owner's; the properties are atomics read once per block
// (the wave form once per frame), and the ramp flags, which both sides change,
// are kept under a lock that is never held while anything else is called.
class Oscillator {
 public:
  // The peak level as a fraction of integer full scale, whatever Amplitude says.
  static constexpr float kLevel = 0.25f;
  // Every caller sets the frequency before it connects; this is a plain test tone.
  static constexpr float kInitialFrequency = 1000.0f;
  static constexpr int32_t kSquareWaveform = 1;

  Oscillator() = default;
  // Stops the linked wave output and takes the oscillator's fill routine away
  // from it, so the output never calls into a destroyed oscillator.
  ~Oscillator();
  Oscillator(const Oscillator&) = delete;
  Oscillator& operator=(const Oscillator&) = delete;

  float Frequency() const { return frequency_.load(std::memory_order_relaxed); }
  void SetFrequency(float value) { frequency_.store(value, std::memory_order_relaxed); }
  // Stored and returned only.
  float Amplitude() const { return amplitude_.load(std::memory_order_relaxed); }
  void SetAmplitude(float value) { amplitude_.store(value, std::memory_order_relaxed); }
  // Balance in percent: 0 all on channel 0, 100 all on channel 1; no range.
  float Pan() const { return pan_.load(std::memory_order_relaxed); }
  void SetPan(float value) { pan_.store(value, std::memory_order_relaxed); }
  // kSquareWaveform gives a square wave, anything else a sine.
  int32_t WaveForm() const { return waveForm_.load(std::memory_order_relaxed); }
  void SetWaveForm(int32_t value) { waveForm_.store(value, std::memory_order_relaxed); }

  // Asks for a fade to silence over the next block. 0 when asked now or still
  // fading, 1 once silent.
  int32_t RampToZero();
  // Asks for a fade back in over the next block. 0 when asked now or still
  // fading in, 1 once faded in, -1 when the tone was not silent (a pending fade
  // out is cancelled).
  int32_t ResumeFromZero();
  void EnableSkpiOsc(int32_t) {}

  // The wave output whose stream fields and frame counter the fill reads and
  // writes; it must outlive the link. Null unlinks.
  void Link(WaveOutput* output) { link_.store(output, std::memory_order_release); }
  WaveOutput* LinkedOutput() const { return link_.load(std::memory_order_acquire); }

  // The fill routine for WaveOutput::SetFillRoutine, with the oscillator as context.
  static int32_t Fill(void* context, uint8_t* buffer, int32_t byteCount);
  // Writes the frames that fit into `byteCount` bytes and returns byteCount;
  // 0, writing nothing, when not linked.
  int32_t FillBuffer(uint8_t* buffer, int32_t byteCount);

 private:
  enum class Ramp { kNone, kSilent, kDown, kUp };
  // The ramp for the block about to be filled.
  Ramp TakeRamp();
  // Records that the block's ramp has run.
  void FinishRamp();

  std::atomic<float> frequency_{kInitialFrequency};
  std::atomic<float> amplitude_{-6.0f};
  std::atomic<float> pan_{50.0f};
  std::atomic<int32_t> waveForm_{0};
  std::atomic<WaveOutput*> link_{nullptr};

  std::mutex rampMutex_;
  bool rampDownRequested_ = false;
  bool atZero_ = false;
  bool rampUpRequested_ = false;
  bool rampUpDone_ = true;
};

// Joins an oscillator to a wave output as the engine's ConnectOscToWaveOut
// does: the oscillator becomes the fill routine, the link is set, and the
// output is prerolled (its result does not matter; connecting always works).
void Connect(Oscillator& oscillator, WaveOutput& output);

}  // namespace audio
