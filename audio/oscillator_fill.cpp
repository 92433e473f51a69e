// The oscillator's fill: one sine per frame, written in the output's sample
// encoding. The arithmetic keeps the tone formula's order and precision (float
// amplitudes, the sine in double, the offset added in double) because the
// samples are compared byte for byte; the per-block work is hoisted out of the
// frame loop and the encoding is a template parameter, so the loop costs little
// more than its sine.
#include <cmath>
#include <cstdint>
#include <limits>

#include "audio/oscillator.h"
#include "audio/wave_format.h"
#include "audio/wave_output.h"

namespace audio {

namespace {

// The constant of the tone's phase; deliberately not 2 pi.
constexpr double kTwoPiApprox = 6.2832;

// Amplitudes are limited so that offset + 0.5 + amplitude * gain always fits an
// int32; no valid pan comes near the limit.
constexpr float kAmplitudeLimit = 1073741824.0f;  // 2^30

int32_t TruncatedAmplitude(float value) {
  if (std::isnan(value)) return 0;
  if (value > kAmplitudeLimit) return static_cast<int32_t>(kAmplitudeLimit);
  if (value < -kAmplitudeLimit) return -static_cast<int32_t>(kAmplitudeLimit);
  return static_cast<int32_t>(value);
}

enum class Encoding { k8, k16, k20, k24, k32, kNone };

Encoding EncodingOf(int bits) {
  switch (bits) {
    case 8: return Encoding::k8;
    case 16: return Encoding::k16;
    case 20: return Encoding::k20;
    case 24: return Encoding::k24;
    case 32: return Encoding::k32;
    default: return Encoding::kNone;
  }
}

// Writes one sample little-endian and returns the position after it.
template <Encoding E>
inline uint8_t* Put(uint8_t* p, int32_t value) {
  const auto u = static_cast<uint32_t>(value);
  if constexpr (E == Encoding::k8) {
    p[0] = static_cast<uint8_t>(u);
    return p + 1;
  } else if constexpr (E == Encoding::k16) {
    p[0] = static_cast<uint8_t>(u);
    p[1] = static_cast<uint8_t>(u >> 8);
    return p + 2;
  } else if constexpr (E == Encoding::k20 || E == Encoding::k24) {
    const uint32_t v = E == Encoding::k20 ? u << 4 : u;  // 20 bits sit at the top of the container
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
    p[2] = static_cast<uint8_t>(v >> 16);
    return p + 3;
  } else if constexpr (E == Encoding::k32) {
    p[0] = static_cast<uint8_t>(u);
    p[1] = static_cast<uint8_t>(u >> 8);
    p[2] = static_cast<uint8_t>(u >> 16);
    p[3] = static_cast<uint8_t>(u >> 24);
    return p + 4;
  } else {
    return p;  // no encoding: the frame takes no room
  }
}

struct Block {
  uint8_t* out;
  int32_t frames;
  int channels;
  uint32_t counter;  // frame counter before the block
  double period;     // samples per cycle
  int32_t amplitude0, amplitude1;
  double offset;  // 128 for 8-bit samples
  bool ramp;
  float gain, step;
};

template <Encoding E>
uint32_t FillFrames(const Block& b, const std::atomic<int32_t>& waveForm) {
  uint8_t* p = b.out;
  uint32_t k = b.counter;
  float g = b.gain;
  for (int32_t frame = 0; frame < b.frames; ++frame) {
    ++k;  // advanced before use: the first frame after a reset is frame 1
    auto s = static_cast<float>(std::sin(static_cast<double>(k) * kTwoPiApprox / b.period));
    if (waveForm.load(std::memory_order_relaxed) == Oscillator::kSquareWaveform) s = s >= 0.0f ? 1.0f : -1.0f;
    float v0 = static_cast<float>(b.amplitude0) * s;
    float v1 = static_cast<float>(b.amplitude1) * s;
    if (b.ramp) {
      v0 *= g;
      v1 *= g;
      g += b.step;
    }
    const auto i0 = static_cast<int32_t>(b.offset + 0.5 + static_cast<double>(v0));
    const auto i1 = static_cast<int32_t>(b.offset + 0.5 + static_cast<double>(v1));
    // Channel 1 takes the second value, every other channel the first.
    p = Put<E>(p, i0);
    if (b.channels > 1) p = Put<E>(p, i1);
    for (int c = 2; c < b.channels; ++c) p = Put<E>(p, i0);
  }
  return k;
}

}  // namespace

int32_t Oscillator::FillBuffer(uint8_t* buffer, int32_t byteCount) {
  WaveOutput* output = LinkedOutput();
  if (output == nullptr) return 0;

  const float rate = output->SampleRate();
  const int bits = output->BitsPerSample();
  const int channels = output->NumChannels();
  const auto counter = static_cast<uint32_t>(output->TotalSamples());
  const float frequency = Frequency();
  const float pan = Pan();

  const float period = rate / frequency;
  const int offset = bits == 8 ? 128 : 0;
  const int64_t fullScale = bits >= 1 && bits <= 32 ? (int64_t{1} << (bits - 1)) - 1 : 0;
  const auto scaled = static_cast<float>(fullScale);
  int32_t a0 = 0, a1 = 0;
  if (channels == 2) {
    a1 = TruncatedAmplitude(scaled * kLevel * pan / 100.0f);
    a0 = TruncatedAmplitude(scaled * kLevel * (100.0f - pan) / 100.0f);
  } else {
    a0 = a1 = TruncatedAmplitude(scaled * kLevel);
  }

  // A frame needs at least one byte; a format without one writes nothing.
  const int frameBytes = ContainerBytes(static_cast<int16_t>(bits)) * channels;
  const int32_t frames = frameBytes > 0 && byteCount > 0 ? byteCount / frameBytes : 0;

  Block block{buffer, frames, channels, counter,
              // A period of 0 or NaN (no rate and no frequency) has no phase: silence.
              std::isnan(period) || period == 0.0f ? std::numeric_limits<double>::infinity()
                                                   : static_cast<double>(period),
              a0, a1, static_cast<double>(offset), false, 1.0f, 0.0f};
  const Ramp ramp = TakeRamp();
  if (ramp != Ramp::kNone) {
    block.ramp = true;
    const float perFrame = frames > 0 ? static_cast<float>(1.0 / frames) : 0.0f;
    if (ramp == Ramp::kSilent) {
      block.gain = 0.0f;
    } else if (ramp == Ramp::kDown) {
      block.gain = 1.0f;
      block.step = -perFrame;
    } else {
      block.gain = 0.0f;
      block.step = perFrame;
    }
  }

  uint32_t k = counter;
  switch (EncodingOf(bits)) {
    case Encoding::k8: k = FillFrames<Encoding::k8>(block, waveForm_); break;
    case Encoding::k16: k = FillFrames<Encoding::k16>(block, waveForm_); break;
    case Encoding::k20: k = FillFrames<Encoding::k20>(block, waveForm_); break;
    case Encoding::k24: k = FillFrames<Encoding::k24>(block, waveForm_); break;
    case Encoding::k32: k = FillFrames<Encoding::k32>(block, waveForm_); break;
    case Encoding::kNone: k = FillFrames<Encoding::kNone>(block, waveForm_); break;
  }
  if (ramp != Ramp::kNone) FinishRamp();
  output->SetTotalSamples(static_cast<int32_t>(k));
  return byteCount;
}

}  // namespace audio
