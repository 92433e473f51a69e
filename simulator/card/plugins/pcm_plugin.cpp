// The simulated card's PCM as an ALSA I/O plug-in (type brivanor):
//   pcm.NAME { type brivanor socket "DIR.pcm" }
// Signed 16-bit interleaved frames at 4 kHz .. 192 kHz, 1..8 channels, on a
// clock of its own: the hardware position is the time since start times the
// rate (CLOCK_MONOTONIC), so streams play and record in real time. What is
// played goes to the simulator as it is written; capture asks the simulator
// for each stretch it reads. If the simulator goes away (or its driver is
// stopped) the stream fails instead of waiting for a clock that has gone.
#include <alsa/asoundlib.h>
#include <alsa/pcm_external.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "simulator/card/plugins/plugin_config.h"
#include "simulator/card/plugins/plugin_socket.h"

namespace {

using Clock = std::chrono::steady_clock;  // CLOCK_MONOTONIC

// The poll descriptor ticks this often while the stream is open, so a waiting
// client sees room (or data) within this much of its appearing.
constexpr long kTickNanoseconds = 2'000'000;
constexpr size_t kMaxMessage = 65536;
// How long the simulator may keep a stream waiting before the stream fails.
constexpr std::chrono::milliseconds kSimulatorWait{1000};

struct CardPcm {
  snd_pcm_ioplug_t io{};
  std::string socketPath;
  int stream = -1;  // the connection of the current stream
  int timer = -1;
  bool running = false;
  Clock::time_point startedAt;
  snd_pcm_uframes_t startedFrom = 0;  // frames since prepare when the clock (re)started
  snd_pcm_uframes_t pausedAt = 0;
  std::vector<uint8_t> bytes;
};

CardPcm* Of(snd_pcm_ioplug_t* io) { return static_cast<CardPcm*>(io->private_data); }

size_t FrameBytes(const snd_pcm_ioplug_t* io) { return 2 * io->channels; }

// Frames the clock has moved since prepare.
snd_pcm_uframes_t ClockFrames(const CardPcm& pcm) {
  if (!pcm.running) return pcm.pausedAt;
  // Whole seconds and the rest apart, so that no product overflows.
  const auto elapsed = std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - pcm.startedAt).count();
  const auto seconds = static_cast<uint64_t>(elapsed / 1'000'000'000);
  const auto rest = static_cast<uint64_t>(elapsed % 1'000'000'000);
  return pcm.startedFrom + seconds * pcm.io.rate + rest * pcm.io.rate / 1'000'000'000;
}

// Where ALSA's positions wrap: the largest power-of-two multiple of the
// buffer that leaves room for one more buffer below LONG_MAX.
snd_pcm_uframes_t Boundary(snd_pcm_uframes_t bufferSize) {
  if (bufferSize == 0) return 1;
  snd_pcm_uframes_t boundary = bufferSize;
  while (boundary * 2 <= static_cast<snd_pcm_uframes_t>(LONG_MAX) - bufferSize) boundary *= 2;
  return boundary;
}

void CloseStream(CardPcm* pcm) {
  if (pcm->stream >= 0) close(pcm->stream);
  pcm->stream = -1;
}

int OpenStream(CardPcm* pcm) {
  // A stream the simulator has closed is not taken up again: the card has gone
  // (or was stopped) and the stream ends with an error.
  if (pcm->stream >= 0) return brivanor_card::PeerOpen(pcm->stream) ? 0 : -ENODEV;
  pcm->stream = brivanor_card::ConnectSeqpacket(pcm->socketPath);
  if (pcm->stream < 0) return -ENODEV;
  const std::string hello = std::string(pcm->io.stream == SND_PCM_STREAM_PLAYBACK ? "play " : "capture ") +
                            std::to_string(pcm->io.rate) + " " + std::to_string(pcm->io.channels);
  char answer[256];
  long got = -1;
  if (brivanor_card::SendWithin(pcm->stream, hello.data(), hello.size(), kSimulatorWait) >= 0) {
    got = brivanor_card::ReceiveWithin(pcm->stream, answer, sizeof answer, kSimulatorWait);
  }
  if (got != 2 || std::memcmp(answer, "ok", 2) != 0) {
    CloseStream(pcm);
    return -ENODEV;
  }
  return 0;
}

int ArmTimer(CardPcm* pcm) {
  itimerspec ticks{};
  ticks.it_interval.tv_nsec = kTickNanoseconds;
  ticks.it_value.tv_nsec = 1;  // at once: a prepared stream has room before it starts
  return timerfd_settime(pcm->timer, 0, &ticks, nullptr) == 0 ? 0 : -errno;
}

int Start(snd_pcm_ioplug_t* io) {
  CardPcm* pcm = Of(io);
  pcm->startedFrom = pcm->pausedAt;
  pcm->startedAt = Clock::now();
  pcm->running = true;
  return 0;
}

int Stop(snd_pcm_ioplug_t* io) {
  CardPcm* pcm = Of(io);
  pcm->pausedAt = ClockFrames(*pcm);
  pcm->running = false;
  return 0;
}

int Pause(snd_pcm_ioplug_t* io, int enable) { return enable ? Stop(io) : Start(io); }

snd_pcm_sframes_t Pointer(snd_pcm_ioplug_t* io) {
  CardPcm* pcm = Of(io);
  if (pcm->stream < 0 || !brivanor_card::PeerOpen(pcm->stream)) return -ENODEV;
  snd_pcm_uframes_t frames = ClockFrames(*pcm);
  if (io->stream == SND_PCM_STREAM_PLAYBACK) {
    // The device cannot play what it was not given: past the application's
    // position it has run dry (draining ends there).
    if (frames > io->appl_ptr) {
      if (io->state != SND_PCM_STATE_DRAINING) return -EPIPE;
      frames = io->appl_ptr;
    }
  } else if (frames > io->appl_ptr + io->buffer_size) {
    return -EPIPE;  // nobody read in time
  }
  return static_cast<snd_pcm_sframes_t>(frames % Boundary(io->buffer_size));
}

snd_pcm_sframes_t Transfer(snd_pcm_ioplug_t* io, const snd_pcm_channel_area_t* areas, snd_pcm_uframes_t offset,
                           snd_pcm_uframes_t size) {
  CardPcm* pcm = Of(io);
  if (pcm->stream < 0) return -ENODEV;
  const size_t frameBytes = FrameBytes(io);
  uint8_t* base = static_cast<uint8_t*>(areas[0].addr) + (areas[0].first + areas[0].step * offset) / 8;
  const size_t chunkFrames = kMaxMessage / frameBytes;
  for (snd_pcm_uframes_t done = 0; done < size;) {
    const size_t frames = std::min<size_t>(chunkFrames, size - done);
    uint8_t* at = base + done * frameBytes;
    if (io->stream == SND_PCM_STREAM_PLAYBACK) {
      if (brivanor_card::SendWithin(pcm->stream, at, frames * frameBytes, kSimulatorWait) < 0) return -EIO;
    } else {
      const std::string ask = "read " + std::to_string(frames);
      if (brivanor_card::SendWithin(pcm->stream, ask.data(), ask.size(), kSimulatorWait) < 0) return -EIO;
      const long got = brivanor_card::ReceiveWithin(pcm->stream, at, frames * frameBytes, kSimulatorWait);
      if (got != static_cast<long>(frames * frameBytes)) return -EIO;
    }
    done += frames;
  }
  return static_cast<snd_pcm_sframes_t>(size);
}

int Prepare(snd_pcm_ioplug_t* io) {
  CardPcm* pcm = Of(io);
  pcm->running = false;
  pcm->pausedAt = pcm->startedFrom = 0;
  if (const int err = OpenStream(pcm); err < 0) return err;
  return ArmTimer(pcm);
}

int HwParams(snd_pcm_ioplug_t* io, snd_pcm_hw_params_t*) {
  CloseStream(Of(io));  // a new format is a new stream
  return 0;
}

int PollRevents(snd_pcm_ioplug_t* io, struct pollfd* pfd, unsigned int nfds, unsigned short* revents) {
  CardPcm* pcm = Of(io);
  uint64_t ticks = 0;
  (void)read(pcm->timer, &ticks, sizeof ticks);
  *revents = 0;
  if (nfds == 0 || !(pfd[0].revents & POLLIN)) return 0;
  if (pcm->stream < 0 || !brivanor_card::PeerOpen(pcm->stream)) {
    *revents = POLLERR;
    return 0;
  }
  // Room (or data) of at least a period, or a stream that needs attention.
  const snd_pcm_uframes_t clock = ClockFrames(*pcm);
  const snd_pcm_uframes_t appl = io->appl_ptr;
  const snd_pcm_sframes_t avail =
      io->stream == SND_PCM_STREAM_PLAYBACK
          ? static_cast<snd_pcm_sframes_t>(io->buffer_size) - static_cast<snd_pcm_sframes_t>(appl - std::min(clock, appl))
          : static_cast<snd_pcm_sframes_t>(clock) - static_cast<snd_pcm_sframes_t>(appl);
  const bool draining = io->state == SND_PCM_STATE_DRAINING;
  if (avail >= static_cast<snd_pcm_sframes_t>(io->period_size) || draining ||
      (io->stream == SND_PCM_STREAM_PLAYBACK && clock > appl && pcm->running)) {
    *revents = io->stream == SND_PCM_STREAM_PLAYBACK ? POLLOUT : POLLIN;
  }
  return 0;
}

int Close(snd_pcm_ioplug_t* io) {
  CardPcm* pcm = Of(io);
  CloseStream(pcm);
  if (pcm->timer >= 0) close(pcm->timer);
  delete pcm;
  return 0;
}

const snd_pcm_ioplug_callback_t kCallbacks = [] {
  snd_pcm_ioplug_callback_t c{};
  c.start = Start;
  c.stop = Stop;
  c.pointer = Pointer;
  c.transfer = Transfer;
  c.close = Close;
  c.hw_params = HwParams;
  c.prepare = Prepare;
  c.pause = Pause;
  c.poll_revents = PollRevents;
  return c;
}();

int SetConstraints(snd_pcm_ioplug_t* io) {
  const unsigned int access[] = {SND_PCM_ACCESS_RW_INTERLEAVED};
  const unsigned int formats[] = {SND_PCM_FORMAT_S16_LE};
  int err = snd_pcm_ioplug_set_param_list(io, SND_PCM_IOPLUG_HW_ACCESS, 1, access);
  if (err >= 0) err = snd_pcm_ioplug_set_param_list(io, SND_PCM_IOPLUG_HW_FORMAT, 1, formats);
  if (err >= 0) err = snd_pcm_ioplug_set_param_minmax(io, SND_PCM_IOPLUG_HW_CHANNELS, 1, 8);
  if (err >= 0) err = snd_pcm_ioplug_set_param_minmax(io, SND_PCM_IOPLUG_HW_RATE, 4000, 192000);
  if (err >= 0) err = snd_pcm_ioplug_set_param_minmax(io, SND_PCM_IOPLUG_HW_PERIOD_BYTES, 64, 64 * 1024);
  if (err >= 0) err = snd_pcm_ioplug_set_param_minmax(io, SND_PCM_IOPLUG_HW_PERIODS, 2, 1024);
  if (err >= 0) err = snd_pcm_ioplug_set_param_minmax(io, SND_PCM_IOPLUG_HW_BUFFER_BYTES, 128, 4 * 1024 * 1024);
  return err;
}

}  // namespace

extern "C" {

SND_PCM_PLUGIN_DEFINE_FUNC(brivanor) {
  (void)root;
  std::string socketPath;
  if (const int err = brivanor_card::ReadSocketOption(conf, "stream socket", &socketPath); err < 0) return err;
  // A card whose simulator is not running does not exist.
  const int probe = brivanor_card::ConnectSeqpacket(socketPath);
  if (probe < 0) return -ENODEV;
  close(probe);

  auto* pcm = new CardPcm;
  pcm->socketPath = socketPath;
  pcm->timer = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
  if (pcm->timer < 0) {
    delete pcm;
    return -errno;
  }
  pcm->io.version = SND_PCM_IOPLUG_VERSION;
  pcm->io.name = "Brivanor simulated codec";
  pcm->io.poll_fd = pcm->timer;
  pcm->io.poll_events = POLLIN;
  pcm->io.mmap_rw = 0;
  pcm->io.flags = SND_PCM_IOPLUG_FLAG_BOUNDARY_WA;
  pcm->io.callback = &kCallbacks;
  pcm->io.private_data = pcm;
  int err = snd_pcm_ioplug_create(&pcm->io, name, stream, mode);
  if (err < 0) {
    close(pcm->timer);
    delete pcm;
    return err;
  }
  if ((err = SetConstraints(&pcm->io)) < 0) {
    snd_pcm_ioplug_delete(&pcm->io);  // calls Close
    return err;
  }
  *pcmp = pcm->io.pcm;
  return 0;
}

SND_PCM_PLUGIN_SYMBOL(brivanor);

}  // extern "C"
