// The passthrough engine: what the default capture device records is played on
// the default playback device, block by block. Capture runs on a ring of four
// blocks and playback on a ring of two (ALSA's buffer and period sizes); a thread
// woken once per captured block copies it to the playback ring. A ring that ALSA
// reports lost (an xrun, or a suspended device) is restored and both rings start
// again from the capture position with the output cleared to silence.
#pragma once

#include <alsa/asoundlib.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "brvservice/pass_thru_engine.h"
#include "brvservice/pass_thru_format.h"
#include "brvservice/service_log.h"

namespace brvservice {

class cPassThru final : public PassThruEngine {
 public:
  explicit cPassThru(const ServiceLog& log, std::string playbackDevice = "default",
                     std::string captureDevice = "default");
  ~cPassThru() override;
  cPassThru(const cPassThru&) = delete;
  cPassThru& operator=(const cPassThru&) = delete;

  void Start() override;
  void Stop() override;

  int InitDirectSound();
  int FreeDirectSound();
  void GetWaveFormatFromIndex(int index, WaveFormat* format) const;
  int ScanAvailableInputFormats();
  int SetBufferFormats(const WaveFormat& capture, const WaveFormat& primary);
  int CreateOutputBuffer();
  int StartBuffers();
  // 0 when the ring was lost and is back, 1 when there was nothing to restore.
  int RestoreBuffer(snd_pcm_t* buffer, bool* restored = nullptr);
  int HandleNotification();

  bool initialised() const { return initialised_; }
  bool threadRunning() const { return thread_.joinable(); }
  uint32_t blockSize() const { return blockSize_; }
  uint32_t captureSize() const { return captureSize_; }
  uint32_t outputSize() const { return outputSize_; }
  uint32_t readPosition() const { return readPosition_; }
  uint32_t writeCursor() const { return writeCursor_; }
  bool formatAvailable(int index) const { return available_[index] != 0; }
  const WaveFormat& captureFormat() const { return captureFormat_; }
  uint64_t blocksCopied() const { return blocksCopied_; }

 private:
  void NotificationThread();
  void Wake();
  bool Lost(snd_pcm_t* pcm) const;
  void DeviceGone(const char* which, int error);
  int Failed(const char* device, int error);
  int RestartOrEnd();

  ServiceLog log_;
  std::string playbackDevice_;
  std::string captureDevice_;
  snd_pcm_t* playback_ = nullptr;  // the playback device; its parameters are the output ring
  snd_pcm_t* capture_ = nullptr;   // the capture device; its parameters are the capture ring
  bool primarySet_ = false;
  bool captureBuffer_ = false;
  bool outputBuffer_ = false;
  bool notifier_ = false;
  WaveFormat primaryFormat_;
  int32_t available_[kFormatCount] = {};
  uint32_t outputSize_ = 0;
  uint32_t captureSize_ = 0;
  uint32_t writeCursor_ = 0;
  uint32_t readPosition_ = 0;
  uint32_t blockSize_ = 0;
  WaveFormat captureFormat_;
  std::atomic<bool> running_{false};
  std::atomic<bool> armed_{false};  // the rings run: the thread waits on the capture device
  int event_ = -1;                  // wakes the thread (eventfd)
  std::thread thread_;
  bool initialised_ = false;
  const char* failedDevice_ = "capture";  // what the last StartBuffers could not start, and why
  int failedError_ = 0;
  std::vector<uint8_t> block_;      // one block, between the two rings
  std::atomic<uint64_t> blocksCopied_{0};
};

}  // namespace brvservice
