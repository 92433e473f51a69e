/*
 * Plays queued blocks on an output device through a worker thread that the constructor starts and
 * the destructor joins. Callers on any thread change the queue and the paused, reset, close and
 * failed state under mutex_, then notify wake_. Run reads that state on each pass, in this order:
 * close or reset, then syncing the pause, then waiting while idle, then writing. Run drops the
 * lock around every sink call and every listener callback, so a listener may call Write from
 * BufferDone. A block's flags go from prepared to queued to done.
 */
#include "audio/wave_stream.h"

#include <cerrno>
#include <utility>

#include "audio/wave_out_backend.h"

namespace audio {

namespace {

// How long the thread waits on the device at a time, so that pause, reset and
// close are seen promptly even while the device has no room.
constexpr std::chrono::milliseconds kWaitSlice{20};

}  // namespace

std::unique_ptr<WaveStream> WaveStream::Open(WaveOutBackend& backend, int32_t deviceId,
                                             const WaveFormatExtensible& format, WaveStreamListener& listener,
                                             int* error, std::chrono::milliseconds stallLimit) {
  *error = 0;
  if (!IsPlayable(format)) {
    *error = -EINVAL;
    return nullptr;
  }
  std::unique_ptr<PcmSink> sink;
  // A back end that reports success but hands out no sink is treated as having no device, so the
  // caller still gets a negative errno (-ENODEV).
  if (const int err = backend.Open(deviceId, format, &sink); err < 0 || sink == nullptr) {
    *error = err < 0 ? err : -ENODEV;
    return nullptr;
  }
  return std::unique_ptr<WaveStream>(new WaveStream(std::move(sink), format.blockAlign, listener, stallLimit));
}

WaveStream::WaveStream(std::unique_ptr<PcmSink> sink, uint16_t blockAlign, WaveStreamListener& listener,
                       std::chrono::milliseconds stallLimit)
    : sink_(std::move(sink)), blockAlign_(blockAlign), listener_(listener), stallLimit_(stallLimit) {
  // The thread starts in the body, after every member it uses (mutex_, queue_, sink_) is built,
  // because Run locks mutex_ at once.
  thread_ = std::thread([this] { Run(); });
}

WaveStream::~WaveStream() {
  {
    std::lock_guard lock(mutex_);
    // Run sees this, reports every queued block done, destroys the sink, calls StreamClosed and
    // returns, all before the join below. If Close already ran, the thread has ended and the join
    // returns at once.
    closeRequested_ = true;
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
}

int WaveStream::Prepare(WaveHeader& header) {
  std::lock_guard lock(mutex_);
  // Preparing only checks that there is data and sets the flag. Write refuses any block without
  // that flag.
  if (header.data == nullptr) return -EINVAL;
  header.flags |= kHeaderPrepared;
  return 0;
}

int WaveStream::Unprepare(WaveHeader& header) {
  std::lock_guard lock(mutex_);
  if (header.flags & kHeaderInQueue) return -EBUSY;
  header.flags &= ~kHeaderPrepared;
  return 0;
}

int WaveStream::Write(WaveHeader& header) {
  {
    std::lock_guard lock(mutex_);
    if (closeRequested_) return -EBADF;
    if (failed_ != 0) return -failed_;
    if (!(header.flags & kHeaderPrepared)) return -EINVAL;
    if (header.flags & kHeaderInQueue) return -EBUSY;
    // A stale done flag from an earlier pass is cleared, so done always means this queuing of the
    // block has finished.
    header.flags = (header.flags & ~kHeaderDone) | kHeaderInQueue;
    queue_.push_back(&header);
  }
  wake_.notify_all();
  return 0;
}

int WaveStream::Pause() {
  {
    std::lock_guard lock(mutex_);
    if (closeRequested_) return -EBADF;
    // Only the flag changes here. Run calls sink_->Pause on its own thread, so the device is
    // touched on one thread only.
    paused_ = true;
  }
  wake_.notify_all();
  return 0;
}

int WaveStream::Restart() {
  {
    std::lock_guard lock(mutex_);
    if (closeRequested_) return -EBADF;
    if (failed_ != 0) return -failed_;
    paused_ = false;
  }
  wake_.notify_all();
  return 0;
}

int WaveStream::Reset() {
  {
    std::lock_guard lock(mutex_);
    if (closeRequested_) return -EBADF;
    // Run clears the flag itself once it has discarded the queue, so two Resets before Run wakes
    // give a single discard.
    resetRequested_ = true;
  }
  wake_.notify_all();
  return 0;
}

int WaveStream::Close() {
  {
    std::lock_guard lock(mutex_);
    if (closeRequested_) return -EBADF;
    closeRequested_ = true;
  }
  wake_.notify_all();
  return 0;
}

std::deque<WaveHeader*> WaveStream::TakeQueue() {
  std::deque<WaveHeader*> taken;
  taken.swap(queue_);
  // The next block starts from its first byte. Otherwise a partly played block's offset would
  // carry into whatever is queued next.
  offset_ = 0;
  for (WaveHeader* header : taken) header->flags = (header->flags & ~kHeaderInQueue) | kHeaderDone;
  return taken;
}

void WaveStream::Run() {
  using Clock = std::chrono::steady_clock;
  std::unique_lock lock(mutex_);
  // The pause state last applied to the sink, compared with paused_ so that each change is applied
  // once.
  bool sinkPaused = false;
  // The time of the device's last progress, used for the stall check below.
  Clock::time_point lastProgress = Clock::now();
  for (;;) {
    if (resetRequested_ || closeRequested_) {
      const bool closing = closeRequested_;
      const bool failed = failed_ != 0;
      resetRequested_ = false;
      std::deque<WaveHeader*> discarded = TakeQueue();
      lock.unlock();
      if (closing) {
        sink_.reset();
      } else if (!failed) {
        sink_->Drop();
      }
      for (WaveHeader* header : discarded) listener_.BufferDone(*this, *header);
      if (closing) {
        listener_.StreamClosed(*this);
        return;
      }
      lock.lock();
      continue;
    }
    // When the device has failed, no pause or resume is sent, so a stream that has failed only
    // waits.
    if (failed_ == 0 && paused_ != sinkPaused) {
      sinkPaused = paused_;
      lock.unlock();
      if (sinkPaused) {
        sink_->Pause();
      } else {
        sink_->Resume();
      }
      lock.lock();
      continue;
    }
    if (failed_ != 0 || paused_ || queue_.empty()) {
      wake_.wait(lock);
      // Time spent idle, paused or failed does not count toward the stall limit.
      lastProgress = Clock::now();
      continue;
    }

    WaveHeader* header = queue_.front();
    // Only whole frames are sent. With blockAlign_ 4 and length 10, playable is 8 and the last 2
    // bytes are never written. A block shorter than one frame has playable 0 and is reported done
    // without a write.
    const size_t playable = header->length - header->length % blockAlign_;
    const size_t offset = offset_;
    lock.unlock();
    long taken = 0;
    int error = 0;
    // When offset has already reached playable (for example playable 0), taken stays 0 and the
    // block is finished below.
    if (offset < playable) {
      taken = sink_->Write(header->data + offset, playable - offset);
      if (taken < 0) {
        error = static_cast<int>(-taken);
        taken = 0;
      } else if (taken == 0) {
        // Judged before waiting: a thread kept off the processor during the
        // wait would otherwise blame the device for the time it lost.
        if (Clock::now() - lastProgress > stallLimit_) {
          error = ETIMEDOUT;
        } else if (const int waited = sink_->Wait(kWaitSlice); waited < 0) {
          error = -waited;
        }
      } else {
        lastProgress = Clock::now();
      }
    }
    lock.lock();

    // failed_ stays set, so on later passes Run only waits until a Reset or Close, and Write and
    // Restart return the error.
    if (error != 0) {
      failed_ = error;
      lock.unlock();
      listener_.StreamFailed(*this, error);
      lock.lock();
      continue;
    }
    // A reset or close while the device was busy has already taken the block.
    if (resetRequested_ || closeRequested_ || queue_.empty() || queue_.front() != header) continue;
    // Partial writes add up. A 4096-byte block taken as 1024 and then 3072 is done after the
    // second write.
    offset_ += static_cast<size_t>(taken);
    if (offset_ >= playable) {
      queue_.pop_front();
      offset_ = 0;
      header->flags = (header->flags & ~kHeaderInQueue) | kHeaderDone;
      lock.unlock();
      listener_.BufferDone(*this, *header);
      lock.lock();
    }
  }
}

}  // namespace audio
