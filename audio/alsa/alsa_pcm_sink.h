#pragma once

#include <alsa/asoundlib.h>

#include <memory>
#include <string>

#include "audio/pcm_sink.h"
#include "audio/wave_format.h"

namespace audio {

// One ALSA playback PCM, opened non-blocking so that its stream's thread never
// sits in alsa-lib longer than a wait slice. Underruns and suspends are
// recovered here; any other error means the device is gone.
class AlsaPcmSink final : public PcmSink {
 public:
  // 0 with *sink set, or a negative errno.
  static int Open(const std::string& name, const WaveFormatExtensible& format, std::unique_ptr<PcmSink>* sink);
  ~AlsaPcmSink() override;

  long Write(const uint8_t* data, size_t bytes) override;
  int Wait(std::chrono::milliseconds timeout) override;
  void Pause() override;
  void Resume() override;
  void Drop() override;
  void Start() override;
  bool Playing() override;

 private:
  AlsaPcmSink(snd_pcm_t* pcm, size_t frameBytes) : pcm_(pcm), frameBytes_(frameBytes) {}
  // 0 when `error` was an underrun or suspend the device came back from.
  int Recover(int error);

  snd_pcm_t* pcm_;
  const size_t frameBytes_;
  bool hardwarePaused_ = false;
};

}  // namespace audio
