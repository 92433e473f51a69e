#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

#include "audio/pcm_sink.h"
#include "audio/wave_format.h"
#include "audio/wave_header.h"

namespace audio {

class WaveOutBackend;
class WaveStream;

// What a stream reports. Every call comes from the stream's own thread, one at a
// time, in the order things happened; a listener may call the stream back
// (queue the next block) from inside them.
class WaveStreamListener {
 public:
  // A block was played to its end, or discarded by Reset or Close.
  virtual void BufferDone(WaveStream& stream, WaveHeader& header) = 0;
  // The device can no longer play (`error` is a positive errno); blocks stay
  // queued until Reset or Close.
  virtual void StreamFailed(WaveStream& stream, int error) = 0;
  // The device is closed; nothing else follows.
  virtual void StreamClosed(WaveStream& stream) = 0;

 protected:
  ~WaveStreamListener() = default;
};

// An open output device fed from a queue of blocks by a thread of its own,
// whatever the back end: blocks play in the order queued, a paused stream keeps
// its queue, and nothing here ever waits for the device while holding the
// queue, so the listener can queue from its callbacks and any thread can pause,
// discard or close at any time. Members return 0 or a negative errno.
class WaveStream {
 public:
  // A device that takes nothing for this long while it should be playing is gone.
  static constexpr std::chrono::milliseconds kDefaultStallLimit{2000};

  // Opens device `deviceId` of `backend`; null with *error (a negative errno)
  // when the device cannot be opened in `format`. The stream starts playing
  // whatever is queued.
  static std::unique_ptr<WaveStream> Open(WaveOutBackend& backend, int32_t deviceId, const WaveFormatExtensible& format,
                                          WaveStreamListener& listener, int* error,
                                          std::chrono::milliseconds stallLimit = kDefaultStallLimit);
  // Closes the stream if that has not been asked for, and waits for its thread
  // to finish: no callback runs after this returns.
  ~WaveStream();
  WaveStream(const WaveStream&) = delete;
  WaveStream& operator=(const WaveStream&) = delete;

  int Prepare(WaveHeader& header);
  // -EBUSY while the block is queued.
  int Unprepare(WaveHeader& header);
  // Queues a prepared block that is not queued already.
  int Write(WaveHeader& header);
  int Pause();
  // Plays again after Pause; fails once the device has failed.
  int Restart();
  // Discards every queued block, each reported done, and what the device holds.
  int Reset();
  // Discards as Reset does, closes the device and reports StreamClosed.
  int Close();

 private:
  WaveStream(std::unique_ptr<PcmSink> sink, uint16_t blockAlign, WaveStreamListener& listener,
             std::chrono::milliseconds stallLimit);
  void Run();
  // Takes the whole queue out and marks it done; called with mutex_ held.
  std::deque<WaveHeader*> TakeQueue();

  std::unique_ptr<PcmSink> sink_;  // used and destroyed on thread_ only
  const uint16_t blockAlign_;
  WaveStreamListener& listener_;
  const std::chrono::milliseconds stallLimit_;

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<WaveHeader*> queue_;
  size_t offset_ = 0;  // bytes of the first queued block the device has taken
  bool paused_ = false;
  bool resetRequested_ = false;
  bool closeRequested_ = false;
  int failed_ = 0;  // errno once the device has failed
  std::thread thread_;
};

}  // namespace audio
