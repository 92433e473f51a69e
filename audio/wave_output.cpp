#include "audio/wave_output.h"

#include <cstring>
#include <new>
#include <string>
#include <utility>

#include "automation/error_info.h"

namespace audio {

using automation::Status;

Status StatusFromErrno(int error) {
  if (error <= 0) return error;
  return static_cast<int32_t>(0x80070000u | (static_cast<uint32_t>(error) & 0xFFFFu));
}

WaveOutput::WaveOutput(std::shared_ptr<WaveOutBackend> backend, std::chrono::milliseconds stallLimit)
    : backend_(std::move(backend)), stallLimit_(stallLimit) {}

WaveOutput::~WaveOutput() {
  (void)Stop();  // always succeeds, and leaves no stream open
  ReapClosedStreams();
  // Every stream has finished, so no header is queued any more.
  for (WaveHeader& header : headers_) header.flags &= ~kHeaderPrepared;
}

bool WaveOutput::IsOpened() const {
  std::lock_guard lock(mutex_);
  return opened_;
}

bool WaveOutput::IsPrerolled() const {
  std::lock_guard lock(mutex_);
  return prerolled_;
}

WaveFormatExtensible WaveOutput::Format() const {
  std::lock_guard lock(mutex_);
  return format_;
}

Status WaveOutput::StreamError() const {
  std::lock_guard lock(mutex_);
  return streamError_;
}

Status WaveOutput::SetDeviceID(int32_t value) {
  const int count = backend_->DeviceCount();
  if (value >= count) {
    return automation::Error(automation::E_INVALIDARG, "DeviceID " + std::to_string(value) +
                                                           " is not an output device; there are " +
                                                           std::to_string(count) + ".");
  }
  deviceId_.store(value, std::memory_order_relaxed);
  return automation::S_OK;
}

void WaveOutput::SetFillRoutine(FillRoutine fill, void* context) {
  std::lock_guard lock(mutex_);
  fill_ = fill;
  fillContext_ = context;
}

void WaveOutput::ClearFillRoutine(const void* context) {
  std::lock_guard lock(mutex_);
  if (fillContext_ != context) return;
  fill_ = nullptr;
  fillContext_ = nullptr;
}

Status WaveOutput::OpenLocked() {
  for (auto& buffer : buffers_) {
    if (buffer == nullptr) buffer.reset(new (std::nothrow) uint8_t[kBufferBytes]);
    if (buffer == nullptr) return automation::E_OUTOFMEMORY;
  }
  format_ = MakeWaveFormat(SampleRate(), BitsPerSample(), NumChannels());
  int error = 0;
  stream_ = WaveStream::Open(*backend_, DeviceID(), format_, *this, &error, stallLimit_);
  if (stream_ == nullptr) return kOpenFailed;
  opened_ = true;
  streamError_ = 0;
  (void)stream_->Pause();  // nothing plays before Start
  return automation::S_OK;
}

void WaveOutput::FillAndQueueLocked(int index) {
  uint8_t* buffer = buffers_[index].get();
  if (buffer == nullptr) return;  // allocation failed at open
  if (fill_ != nullptr) {
    (void)fill_(fillContext_, buffer, kBufferBytes);  // a fill that writes nothing leaves the block as it was
  } else {
    std::memset(buffer, 0, kBufferBytes);
  }
  WaveHeader& header = headers_[index];
  header.data = buffer;
  header.length = kBufferBytes;
  header.flags = 0;
  header.loops = 0;
  if (!opened_) return;
  // A block the device refuses stays out of the queue; the others play on.
  if (stream_->Prepare(header) == 0) (void)stream_->Write(header);
}

Status WaveOutput::Preroll() {
  ReapClosedStreams();
  std::lock_guard lock(mutex_);
  if (fill_ == nullptr) return automation::Error(automation::DISP_E_EXCEPTION, "Preroll error: No fill routine.");
  if (prerolled_) return automation::S_OK;
  if (!opened_) (void)OpenLocked();  // a device that does not open shows at Start
  next_ = 0;
  for (int i = 0; i < kBufferCount; ++i) FillAndQueueLocked(i);
  prerolled_ = true;
  return automation::S_OK;
}

Status WaveOutput::Start() {
  if (!IsPrerolled() && Preroll() != automation::S_OK) {
    return automation::Error(automation::DISP_E_EXCEPTION, "Start error: Error in Preroll.");
  }
  running_ = true;
  std::lock_guard lock(mutex_);
  if (!opened_ || stream_->Restart() != 0) {
    return automation::Error(automation::DISP_E_EXCEPTION, "Start error: Error in waveOutRestart.");
  }
  return automation::S_OK;
}

Status WaveOutput::Pause() {
  // The device is held before refills stop: a block that completes in between
  // is refilled rather than dropped from the rotation, so a pause never starves
  // the stream however long this thread is kept waiting.
  {
    std::lock_guard lock(mutex_);
    if (opened_) (void)stream_->Pause();
  }
  running_ = false;
  std::lock_guard lock(mutex_);  // waits out a refill in progress
  return automation::S_OK;
}

Status WaveOutput::Resume() {
  running_ = true;
  std::lock_guard lock(mutex_);
  if (opened_) (void)stream_->Restart();  // a failed device stays silent; Start reports it
  return automation::S_OK;
}

Status WaveOutput::Stop() {
  // Cleared first, so the blocks the discard hands back are not refilled.
  running_ = false;
  std::unique_ptr<WaveStream> closing;
  {
    // Taking the lock also waits out a refill in progress.
    std::lock_guard lock(mutex_);
    prerolled_ = false;
    if (!opened_) return automation::S_OK;
    (void)stream_->Reset();
    (void)stream_->Close();
    closing = std::move(stream_);
    opened_ = false;
  }
  if (closed_.WaitFor(kCloseWait)) {
    closing.reset();  // its thread has reported the close and is ending
  } else {
    std::lock_guard lock(mutex_);
    closing_.push_back(std::move(closing));
  }
  return automation::S_OK;
}

void WaveOutput::ReapClosedStreams() {
  std::vector<std::unique_ptr<WaveStream>> closing;
  {
    std::lock_guard lock(mutex_);
    closing.swap(closing_);
  }
  closing.clear();  // joins each stream's thread; they may still need mutex_
}

void WaveOutput::BufferDone(WaveStream& stream, WaveHeader&) {
  if (!running_) return;
  std::lock_guard lock(mutex_);
  // Blocks handed back by a stream being closed, or after Stop, are not refilled.
  if (!running_ || &stream != stream_.get()) return;
  WaveHeader& header = headers_[next_];
  // Blocks complete in the order queued, so the next one is never still queued;
  // if it were, refilling it would overwrite sound the device has not taken yet.
  if (header.flags & kHeaderInQueue) return;
  if (header.flags & kHeaderPrepared) (void)stream.Unprepare(header);
  FillAndQueueLocked(next_);
  next_ = (next_ + 1) % kBufferCount;
}

void WaveOutput::StreamFailed(WaveStream& stream, int error) {
  std::lock_guard lock(mutex_);
  if (&stream != stream_.get()) return;
  streamError_ = static_cast<int32_t>(StatusFromErrno(error));
  running_ = false;
}

void WaveOutput::StreamClosed(WaveStream&) { closed_.Set(); }

}  // namespace audio
