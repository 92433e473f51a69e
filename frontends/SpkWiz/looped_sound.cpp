/*
 * Plays a 16-bit PCM wave file in a loop. ReadWave walks the RIFF chunks for the format and
 * samples, and Play stores them at position zero and starts a WaveOutput whose fill routine is
 * Fill. Fill then copies whole frames from the position on, wrapping to the start. The mutex
 * guards the wave and position between Play and the output's thread, and Stop unhooks Fill before
 * the output is destroyed.
 */
#include "frontends/SpkWiz/looped_sound.h"

#include <QFile>
#include <algorithm>
#include <cstring>

#include "audio/wave_output.h"

namespace spkwiz {

namespace {
uint32_t Le32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }
uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
constexpr uint16_t kPcm = 1;
constexpr uint16_t kExtensible = 0xFFFE;
}  // namespace

LoopedSound::LoopedSound(std::shared_ptr<audio::WaveOutBackend> backend) : backend_(std::move(backend)) {}

LoopedSound::~LoopedSound() { Stop(); }

bool LoopedSound::ReadWave(const QString& path, Wave* wave, QString* error) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    if (error) *error = "Sound file missing: " + path;
    return false;
  }
  const QByteArray bytes = file.readAll();
  const auto* p = reinterpret_cast<const uint8_t*>(bytes.constData());
  const size_t size = static_cast<size_t>(bytes.size());
  if (size < 12 || std::memcmp(p, "RIFF", 4) != 0 || std::memcmp(p + 8, "WAVE", 4) != 0) {
    if (error) *error = "Not a wave file: " + path;
    return false;
  }
  bool haveFormat = false;
  uint16_t bits = 0;
  // Each chunk is an 8-byte id-and-length header followed by its body; a length reaching past the
  // file ends the walk.
  for (size_t at = 12; at + 8 <= size;) {
    const uint32_t length = Le32(p + at + 4);
    const uint8_t* body = p + at + 8;
    const size_t available = size - at - 8;
    if (length > available) break;
    if (std::memcmp(p + at, "fmt ", 4) == 0 && length >= 16) {
      const uint16_t tag = Le16(body);
      wave->channels = Le16(body + 2);
      wave->rate = Le32(body + 4);
      bits = Le16(body + 14);
      haveFormat = tag == kPcm || tag == kExtensible;
    } else if (std::memcmp(p + at, "data", 4) == 0 && haveFormat) {
      if (bits != 16 || wave->channels == 0 || wave->rate == 0 || length < 2u * wave->channels) break;
      // Trims the samples to whole frames: with 2 channels a frame is 4 bytes, so a 1003-byte
      // chunk keeps 1000.
      wave->data.assign(body, body + (length - length % (2u * wave->channels)));
      return true;
    }
    // A body of odd length is followed by one pad byte, so a 5-byte chunk at 12 puts the next one
    // at 12 + 8 + 5 + 1 = 26.
    at += 8 + length + (length & 1);
  }
  if (error) *error = "Unsupported wave file (16-bit PCM expected): " + path;
  return false;
}

bool LoopedSound::Play(const QString& path, QString* error) {
  Stop();
  if (path.isEmpty()) return true;
  Wave wave;
  if (!ReadWave(path, &wave, error)) return false;
  {
    std::lock_guard lock(mutex_);
    wave_ = std::move(wave);
    position_ = 0;
  }
  output_ = std::make_unique<audio::WaveOutput>(backend_);
  output_->SetSampleRate(static_cast<float>(wave_.rate));
  output_->SetBitsPerSample(16);
  output_->SetNumChannels(static_cast<int16_t>(wave_.channels));
  // Fill gets `this` as its context, so this object must outlive the output; Stop, which the
  // destructor also calls, ends the output first.
  output_->SetFillRoutine(&LoopedSound::Fill, this);
  if (!automation::Succeeded(output_->Start())) {
    if (error) *error = "The sound output could not be started.";
    output_.reset();
    return false;
  }
  playing_ = true;
  current_ = path;
  return true;
}

void LoopedSound::Stop() {
  if (output_) {
    (void)output_->Stop();
    output_->ClearFillRoutine(this);
    output_.reset();
  }
  playing_ = false;
  current_.clear();
}

int32_t LoopedSound::Fill(void* context, uint8_t* buffer, int32_t byteCount) {
  auto* self = static_cast<LoopedSound*>(context);
  std::lock_guard lock(self->mutex_);
  const std::vector<uint8_t>& data = self->wave_.data;
  if (data.empty()) return 0;
  // Whole frames only: a block's odd tail is not played, so the loop must not
  // advance over it or the channels would shift.
  const int32_t frame = 2 * self->wave_.channels;
  const int32_t usable = byteCount - byteCount % frame;
  int32_t written = 0;
  while (written < usable) {
    const size_t chunk = std::min(static_cast<size_t>(usable - written), data.size() - self->position_);
    std::memcpy(buffer + written, data.data() + self->position_, chunk);
    written += static_cast<int32_t>(chunk);
    // Wraps to the start once the end is reached, so one block may take the data's tail and then
    // its head.
    self->position_ = (self->position_ + chunk) % data.size();
  }
  // Bytes past the last whole frame are zeroed and the full count is reported: with 2 channels and
  // 1026 bytes asked, 1024 are copied and 2 zeroed.
  std::memset(buffer + usable, 0, static_cast<size_t>(byteCount - usable));
  written = byteCount;
  return written;
}

}  // namespace spkwiz
