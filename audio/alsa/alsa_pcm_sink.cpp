#include "audio/alsa/alsa_pcm_sink.h"

#include <cerrno>

#include "audio/alsa/alsa_quiet.h"

namespace audio {

namespace {

// The wave format's containers as ALSA sample formats. Samples with fewer valid
// bits than their container sit in its top bits, so a 20-bit stream in 3-byte
// containers is, to ALSA, 24-bit samples whose low bits are zero.
snd_pcm_format_t SampleFormat(const WaveFormatExtensible& format) {
  switch (format.bitsPerSample) {
    case 8: return SND_PCM_FORMAT_U8;
    case 16: return SND_PCM_FORMAT_S16_LE;
    case 24: return SND_PCM_FORMAT_S24_3LE;
    case 32: return SND_PCM_FORMAT_S32_LE;
    default: return SND_PCM_FORMAT_UNKNOWN;
  }
}

// About four blocks of 16 KiB at 48 kHz stereo: enough to ride out a busy
// machine, short enough that a stop is heard promptly.
constexpr unsigned kLatencyMicroseconds = 100000;

}  // namespace

int AlsaPcmSink::Open(const std::string& name, const WaveFormatExtensible& format, std::unique_ptr<PcmSink>* sink) {
  const snd_pcm_format_t sampleFormat = SampleFormat(format);
  if (sampleFormat == SND_PCM_FORMAT_UNKNOWN || !IsPlayable(format)) return -EINVAL;
  snd_pcm_t* pcm = nullptr;
  QuietAlsaLibrary();
  if (const int err = snd_pcm_open(&pcm, name.c_str(), SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK); err < 0) {
    return err;
  }
  if (const int err = snd_pcm_set_params(pcm, sampleFormat, SND_PCM_ACCESS_RW_INTERLEAVED, format.channels,
                                         format.samplesPerSec, 1, kLatencyMicroseconds);
      err < 0) {
    snd_pcm_close(pcm);
    return err;
  }
  sink->reset(new AlsaPcmSink(pcm, format.blockAlign));
  return 0;
}

AlsaPcmSink::~AlsaPcmSink() {
  snd_pcm_drop(pcm_);
  snd_pcm_close(pcm_);
}

int AlsaPcmSink::Recover(int error) {
  if (error == -EPIPE) return snd_pcm_prepare(pcm_) < 0 ? error : 0;
  if (error == -ESTRPIPE) {
    const int resumed = snd_pcm_resume(pcm_);
    if (resumed == 0 || resumed == -EAGAIN) return 0;  // still waking up: the next write tries again
    return snd_pcm_prepare(pcm_) < 0 ? error : 0;
  }
  if (error == -EAGAIN || error == -EINTR) return 0;
  return error;
}

long AlsaPcmSink::Write(const uint8_t* data, size_t bytes) {
  const snd_pcm_sframes_t written = snd_pcm_writei(pcm_, data, bytes / frameBytes_);
  if (written >= 0) return static_cast<long>(written) * static_cast<long>(frameBytes_);
  return Recover(static_cast<int>(written));
}

int AlsaPcmSink::Wait(std::chrono::milliseconds timeout) {
  const int ready = snd_pcm_wait(pcm_, static_cast<int>(timeout.count()));
  return ready >= 0 ? 0 : Recover(ready);
}

void AlsaPcmSink::Pause() {
  // A device that cannot pause just runs dry; the underrun is recovered on resume.
  if (snd_pcm_state(pcm_) == SND_PCM_STATE_RUNNING && snd_pcm_pause(pcm_, 1) == 0) hardwarePaused_ = true;
}

void AlsaPcmSink::Resume() {
  if (!hardwarePaused_) return;
  hardwarePaused_ = false;
  if (snd_pcm_pause(pcm_, 0) < 0) snd_pcm_prepare(pcm_);
}

void AlsaPcmSink::Start() {
  if (snd_pcm_state(pcm_) == SND_PCM_STATE_PREPARED) snd_pcm_start(pcm_);
}

bool AlsaPcmSink::Playing() {
  // Brings the device's position up to date; a device that has played all it
  // had has run dry (or stopped) and is no longer running.
  snd_pcm_sframes_t delay = 0;
  if (snd_pcm_avail_update(pcm_) < 0 || snd_pcm_state(pcm_) != SND_PCM_STATE_RUNNING) return false;
  return snd_pcm_delay(pcm_, &delay) == 0 && delay > 0;
}

void AlsaPcmSink::Drop() {
  snd_pcm_drop(pcm_);
  snd_pcm_prepare(pcm_);
}

}  // namespace audio
