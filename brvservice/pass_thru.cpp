/*
 * Drives ALSA for passthrough. Both devices are opened non-blocking and the notification thread
 * starts at once, but it waits on the capture device only after StartBuffers sets armed_. Start
 * runs the setup in order: open, probe the formats, check playback and install the capture ring,
 * install the output ring and its thresholds, then prime playback with silence and start both
 * streams. Each capture wakeup runs HandleNotification, which copies one block from capture to
 * playback. Lost streams go through RestartOrEnd and other errors through DeviceGone. Stop and
 * FreeDirectSound end the thread before the devices are dropped and closed.
 */
#include "brvservice/pass_thru.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <algorithm>
#include <cstring>

namespace brvservice {

namespace {

snd_pcm_format_t SampleFormat(const WaveFormat& format) {
  // Any width other than 8 bits is taken as signed 16-bit little-endian, the only other width
  // FormatFromIndex produces.
  return format.bitsPerSample == 8 ? SND_PCM_FORMAT_U8 : SND_PCM_FORMAT_S16_LE;
}

snd_pcm_uframes_t Frames(uint32_t bytes, const WaveFormat& format) {
  // Converts bytes to frames: 24000 bytes at blockAlign 4 is 6000 frames. A zero blockAlign gives
  // 0 rather than dividing by zero.
  return format.blockAlign != 0 ? bytes / format.blockAlign : 0;
}

// Sets `format` on a parameter set, with a ring of `ringFrames` in blocks of
// `blockFrames` (no block: the ring alone). False when the device refuses.
bool Configure(snd_pcm_t* pcm, snd_pcm_hw_params_t* params, const WaveFormat& format,
               snd_pcm_uframes_t ringFrames, snd_pcm_uframes_t blockFrames) {
  unsigned rate = format.samplesPerSec;
  // set_rate with direction 0 asks for the exact rate, so a device that only offers a nearby rate
  // refuses.
  if (snd_pcm_hw_params_any(pcm, params) < 0 ||
      snd_pcm_hw_params_set_access(pcm, params, SND_PCM_ACCESS_RW_INTERLEAVED) < 0 ||
      snd_pcm_hw_params_set_format(pcm, params, SampleFormat(format)) < 0 ||
      snd_pcm_hw_params_set_channels(pcm, params, format.channels) < 0 ||
      snd_pcm_hw_params_set_rate(pcm, params, rate, 0) < 0) {
    return false;
  }
  if (blockFrames != 0) {
    snd_pcm_uframes_t period = blockFrames;
    if (snd_pcm_hw_params_set_period_size(pcm, params, period, 0) < 0) return false;
  }
  snd_pcm_uframes_t ring = ringFrames;
  // Any size other than the one asked for counts as a refusal, since the ring must be exactly
  // ringFrames.
  return snd_pcm_hw_params_set_buffer_size_near(pcm, params, &ring) >= 0 && ring == ringFrames;
}

bool InstallRing(snd_pcm_t* pcm, const WaveFormat& format, snd_pcm_uframes_t ringFrames,
                 snd_pcm_uframes_t blockFrames) {
  snd_pcm_hw_params_t* params = nullptr;
  snd_pcm_hw_params_alloca(&params);
  // snd_pcm_hw_params installs the configuration on the device, and it stays until
  // snd_pcm_hw_free.
  return Configure(pcm, params, format, ringFrames, blockFrames) && snd_pcm_hw_params(pcm, params) >= 0;
}

// Wakes the reader once per block; the ring is started by the engine, not by data.
bool SetNotifications(snd_pcm_t* pcm, snd_pcm_uframes_t blockFrames, snd_pcm_uframes_t startAt) {
  snd_pcm_sw_params_t* params = nullptr;
  snd_pcm_sw_params_alloca(&params);
  return snd_pcm_sw_params_current(pcm, params) >= 0 &&
         snd_pcm_sw_params_set_avail_min(pcm, params, blockFrames) >= 0 &&
         snd_pcm_sw_params_set_start_threshold(pcm, params, startAt) >= 0 && snd_pcm_sw_params(pcm, params) >= 0;
}

// EPIPE is an xrun and ESTRPIPE a suspend; only these two count as a lost ring that can be
// restarted.
bool LostError(long error) { return error == -EPIPE || error == -ESTRPIPE; }

}  // namespace

cPassThru::cPassThru(const ServiceLog& log, std::string playbackDevice, std::string captureDevice)
    : log_(log), playbackDevice_(std::move(playbackDevice)), captureDevice_(std::move(captureDevice)) {}

cPassThru::~cPassThru() {
  if (initialised_) Stop();
}

void cPassThru::Start() {
  if (initialised_) return;
  // Each step returns nonzero on failure and Start stops there, leaving whatever was set up for
  // Stop to release.
  if (InitDirectSound() != 0) return;
  ScanAvailableInputFormats();
  WaveFormat capture, primary;
  // Index 0 (48000 Hz, 16-bit stereo) is used for both sides, whatever the scan found.
  GetWaveFormatFromIndex(0, &capture);
  GetWaveFormatFromIndex(0, &primary);
  if (SetBufferFormats(capture, primary) != 0) return;
  if (CreateOutputBuffer() != 0) return;
  if (StartBuffers() != 0) running_ = false;
}

void cPassThru::Stop() {
  log_.Trace("Stop\n");
  if (!initialised_) return;
  // The rings are dropped only if both were installed; FreeDirectSound still ends the thread and
  // closes the devices either way.
  if (captureBuffer_ && outputBuffer_) {
    // The thread ends before the rings stop: an ALSA stream has one user at a time.
    running_ = false;
    Wake();
    if (thread_.joinable()) thread_.join();
    snd_pcm_drop(capture_);
    snd_pcm_drop(playback_);
  }
  FreeDirectSound();
}

int cPassThru::InitDirectSound() {
  log_.Trace("InitDirectSound\n");
  readPosition_ = writeCursor_ = outputSize_ = captureSize_ = blockSize_ = 0;
  if (initialised_) return 1;
  if (snd_pcm_open(&playback_, playbackDevice_.c_str(), SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK) < 0 ||
      snd_pcm_open(&capture_, captureDevice_.c_str(), SND_PCM_STREAM_CAPTURE, SND_PCM_NONBLOCK) < 0) {
    // Nothing stays open for a Stop that would not release it.
    if (playback_ != nullptr) snd_pcm_close(playback_);
    playback_ = nullptr;
    capture_ = nullptr;
    return 1;
  }
  // The eventfd exists before the thread starts because the thread polls it from its first pass;
  // with armed_ false it waits on nothing else.
  event_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  running_ = true;
  thread_ = std::thread([this] { NotificationThread(); });
  initialised_ = true;
  return 0;
}

int cPassThru::FreeDirectSound() {
  log_.Trace("FreeDirectSound\n");
  if (!initialised_) return 0;
  running_ = false;
  Wake();
  if (thread_.joinable()) thread_.join();
  armed_ = false;
  // Cleared so that a later SetBufferFormats installs the capture ring afresh instead of freeing
  // one that is gone.
  notifier_ = primarySet_ = outputBuffer_ = captureBuffer_ = false;
  if (capture_ != nullptr) snd_pcm_close(capture_);
  if (playback_ != nullptr) snd_pcm_close(playback_);
  capture_ = playback_ = nullptr;
  if (event_ >= 0) ::close(event_);
  event_ = -1;
  initialised_ = false;
  return 0;
}

void cPassThru::GetWaveFormatFromIndex(int index, WaveFormat* format) const {
  log_.Trace("GetWaveFormatFromIndex\n");
  *format = FormatFromIndex(index);
}

int cPassThru::ScanAvailableInputFormats() {
  log_.Trace("ScanAvailableInputFormats\n");
  for (int i = 0; i < kFormatCount; ++i) {
    WaveFormat format;
    GetWaveFormatFromIndex(i, &format);
    // One second of the format, as a ring the device either takes or refuses.
    available_[i] = InstallRing(capture_, format, Frames(format.avgBytesPerSec, format), 0) ? 1 : 0;
    // Freed at once, so the next probe and the later ring installs start from an unconfigured
    // device.
    if (available_[i] != 0) snd_pcm_hw_free(capture_);
  }
  return 0;
}

int cPassThru::SetBufferFormats(const WaveFormat& capture, const WaveFormat& primary) {
  log_.Trace("SetBufferFormats\n");
  snd_pcm_hw_params_t* params = nullptr;
  snd_pcm_hw_params_alloca(&params);
  // Playback is only tested on a scratch parameter set here; CreateOutputBuffer installs its real
  // ring.
  if (!Configure(playback_, params, primary, Frames(GeometryFor(primary).output, primary), 0)) return 1;
  primaryFormat_ = primary;
  primarySet_ = true;
  const RingGeometry ring = GeometryFor(capture);
  // For 48000 Hz 16-bit stereo (192000 bytes/s) this gives a 24000-byte block (6000 frames), a
  // 96000-byte capture ring and a 48000-byte output ring.
  blockSize_ = ring.block;
  captureSize_ = ring.capture;
  outputSize_ = ring.output;
  block_.assign(blockSize_, 0);
  // A capture ring left from an earlier call is freed before the new one is installed.
  if (captureBuffer_) snd_pcm_hw_free(capture_);
  captureBuffer_ = InstallRing(capture_, capture, Frames(captureSize_, capture), Frames(blockSize_, capture));
  if (!captureBuffer_) return 1;
  captureFormat_ = capture;
  return 0;
}

int cPassThru::CreateOutputBuffer() {
  log_.Trace("CreateOutputBuffer\n");
  const WaveFormat& format = captureFormat_;
  // The output ring takes the capture format, not primary, so blocks copy across without
  // conversion.
  outputBuffer_ = InstallRing(playback_, format, Frames(outputSize_, format), Frames(blockSize_, format));
  if (!outputBuffer_) return 1;
  const snd_pcm_uframes_t block = Frames(blockSize_, format);
  // Playback starts once the ring is full (of silence); capture when told.
  if (!SetNotifications(playback_, block, Frames(outputSize_, format))) return 1;
  // The capture start threshold is twice its ring, which data never reaches, so capture starts
  // only through snd_pcm_start.
  notifier_ = SetNotifications(capture_, block, Frames(captureSize_, format) * 2);
  return notifier_ ? 0 : 1;
}

int cPassThru::StartBuffers() {
  const WaveFormat& format = captureFormat_;
  // These calls clear an xrun or suspend left from before and leave a healthy ring as it is.
  RestoreBuffer(playback_);
  RestoreBuffer(capture_);
  // Both rings begin again at the capture position (0 for a prepared stream),
  // the output a whole ring ahead.
  readPosition_ = 0;
  // With the output ring two blocks long this is always 0: (0 + 2*24000) % 48000 = 0.
  writeCursor_ = (readPosition_ + 2 * blockSize_) % outputSize_;
  snd_pcm_drop(capture_);
  int r = snd_pcm_prepare(capture_);
  if (r >= 0) r = snd_pcm_start(capture_);
  if (r < 0) return Failed("capture", r);
  snd_pcm_drop(playback_);
  if ((r = snd_pcm_prepare(playback_)) < 0) return Failed("playback", r);
  std::vector<uint8_t> silence(outputSize_);
  // The count is in samples, not frames: 48000 bytes of 16-bit audio is 24000 samples, which fills
  // the whole buffer.
  snd_pcm_format_set_silence(SampleFormat(format), silence.data(), static_cast<unsigned>(outputSize_ / (format.bitsPerSample / 8)));
  // A full ring of silence reaches playback's start threshold (the ring size), so ALSA normally
  // starts playback on its own here.
  const snd_pcm_sframes_t put = snd_pcm_writei(playback_, silence.data(), Frames(outputSize_, format));
  if (put < 0) return Failed("playback", static_cast<int>(put));
  // Playback is started by hand only if the write left it merely prepared.
  if (snd_pcm_state(playback_) == SND_PCM_STATE_PREPARED && (r = snd_pcm_start(playback_)) < 0) {
    return Failed("playback", r);
  }
  // Setting armed_ and then waking the thread makes it rebuild its poll set with the capture
  // descriptors.
  armed_ = true;
  Wake();
  log_.Trace("StartBuffers: Play Buffers\n");
  return 0;
}

int cPassThru::Failed(const char* device, int error) {
  failedDevice_ = device;
  failedError_ = error;
  return 1;
}

// Always returns 0; a failed restart shows only in the log and in the stopped rings.
int cPassThru::RestartOrEnd() {
  // A ring that cannot start again has lost its device for good.
  if (StartBuffers() != 0) DeviceGone(failedDevice_, failedError_);
  return 0;
}

int cPassThru::RestoreBuffer(snd_pcm_t* buffer, bool* restored) {
  log_.Trace("RestoreBuffer\n");
  if (restored != nullptr) *restored = false;
  // Returns 1 for a null handle or a ring that is neither in xrun nor suspended.
  if (buffer == nullptr || !Lost(buffer)) return 1;
  if (snd_pcm_state(buffer) == SND_PCM_STATE_SUSPENDED) {
    // The device answers "again" until it is back.
    int r = snd_pcm_resume(buffer);
    // While resume answers EAGAIN this waits with no time limit; any other result goes on to
    // prepare.
    while (r == -EAGAIN) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      r = snd_pcm_resume(buffer);
    }
  }
  snd_pcm_prepare(buffer);
  if (restored != nullptr) *restored = true;
  return 0;
}

bool cPassThru::Lost(snd_pcm_t* pcm) const {
  const snd_pcm_state_t state = snd_pcm_state(pcm);
  return state == SND_PCM_STATE_XRUN || state == SND_PCM_STATE_SUSPENDED;
}

void cPassThru::DeviceGone(const char* which, int error) {
  vexosrv::Log(log_.log(), vexosrv::LogLevel::kError,
               std::string("passthrough stopped: the ") + which + " device went away (" + snd_strerror(error) + ")");
  // Disarming stops the thread's waits on capture, and a cleared running_ ends its loop; the
  // thread is joined only by Stop or FreeDirectSound.
  armed_ = false;
  running_ = false;
  snd_pcm_drop(capture_);
  snd_pcm_drop(playback_);
}

int cPassThru::HandleNotification() {
  const WaveFormat& format = captureFormat_;
  const snd_pcm_uframes_t block = Frames(blockSize_, format);
  const snd_pcm_sframes_t captured = snd_pcm_avail_update(capture_);
  snd_pcm_sframes_t room = snd_pcm_avail_update(playback_);
  // Any lost stream, whether seen in an avail error or in its state, restarts both rings together.
  if (LostError(captured) || LostError(room) || Lost(playback_) || Lost(capture_)) return RestartOrEnd();
  if (captured < 0) return DeviceGone("capture", static_cast<int>(captured)), 0;
  if (room < 0) return DeviceGone("playback", static_cast<int>(room)), 0;
  // Less than a block has been captured, so this wake is ignored until the next.
  if (captured < static_cast<snd_pcm_sframes_t>(block)) return 0;
  if (room < static_cast<snd_pcm_sframes_t>(block)) {
    // The output's block is still playing; it is free within a block's time.
    snd_pcm_wait(playback_, static_cast<int>(block * 1000 / format.samplesPerSec) + 1);
    room = snd_pcm_avail_update(playback_);
    // If there is still no room, the captured block stays in the capture ring for the next wake.
    if (room < static_cast<snd_pcm_sframes_t>(block)) return 0;
  }
  const snd_pcm_sframes_t got = snd_pcm_readi(capture_, block_.data(), block);
  if (got < 0) {
    if (LostError(got)) RestartOrEnd();
    else if (got != -EAGAIN) DeviceGone("capture", static_cast<int>(got));
    return 0;
  }
  const snd_pcm_sframes_t put = snd_pcm_writei(playback_, block_.data(), static_cast<snd_pcm_uframes_t>(got));
  if (put < 0) {
    if (LostError(put)) RestartOrEnd();
    else if (put != -EAGAIN) DeviceGone("playback", static_cast<int>(put));
    return 0;
  }
  // Positions advance in bytes modulo their ring: at 24000 bytes a block, readPosition_ cycles
  // through 0, 24000, 48000 and 72000 in a 96000-byte ring.
  readPosition_ = (readPosition_ + static_cast<uint32_t>(got) * format.blockAlign) % captureSize_;
  writeCursor_ = (writeCursor_ + static_cast<uint32_t>(put) * format.blockAlign) % outputSize_;
  ++blocksCopied_;
  return 0;
}

void cPassThru::Wake() {
  if (event_ < 0) return;
  const uint64_t one = 1;
  (void)!::write(event_, &one, sizeof one);
}

void cPassThru::NotificationThread() {
  std::vector<pollfd> waits;
  while (running_) {
    // The poll set is rebuilt on every pass because armed_ and the capture descriptors can change
    // between waits.
    waits.assign(1, pollfd{event_, POLLIN, 0});
    int count = 0;
    if (armed_) {
      count = snd_pcm_poll_descriptors_count(capture_);
      if (count > 0) {
        waits.resize(1 + static_cast<size_t>(count));
        count = snd_pcm_poll_descriptors(capture_, waits.data() + 1, static_cast<unsigned>(count));
      }
    }
    if (::poll(waits.data(), 1 + static_cast<nfds_t>(std::max(count, 0)), -1) < 0 && errno != EINTR) break;
    // A wake drains the eventfd counter, then re-reads running_ and armed_ before waiting again.
    if (waits[0].revents != 0) {
      uint64_t drained = 0;
      (void)!::read(event_, &drained, sizeof drained);
      continue;
    }
    if (!running_ || !armed_ || count <= 0) continue;
    unsigned short revents = 0;
    // ALSA maps the raw descriptor events back to events of the stream.
    if (snd_pcm_poll_descriptors_revents(capture_, waits.data() + 1, static_cast<unsigned>(count), &revents) < 0) {
      continue;
    }
    // POLLERR and POLLHUP are handled too, so an xrun or a lost device reaches the recovery in
    // HandleNotification.
    if (revents & (POLLIN | POLLERR | POLLHUP)) HandleNotification();
  }
}

}  // namespace brvservice
