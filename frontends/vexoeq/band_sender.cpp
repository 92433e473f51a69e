/*
 * Coalesces band changes on a worker thread started in the constructor. Post keeps one slot per
 * band and kind, queued in order_ by first arrival. Run takes the oldest slot and releases the
 * lock while calling the target. Flush waits on idle_ for an empty queue with no call in flight.
 * Stop sets stopping_, lets Run drain the queue, then joins.
 */
#include "frontends/vexoeq/band_sender.h"

#include <cmath>

namespace vexoeq {

BandSender::BandSender(BandTarget& target) : target_(target), thread_([this] { Run(); }) {}

BandSender::~BandSender() { Stop(); }

void BandSender::Post(Kind kind, int band, double value) {
  {
    std::lock_guard lock(mutex_);
    if (stopping_) return;
    ++counts_.posted;
    const Key key{band, kind};
    // A repeat Post only overwrites the waiting value and keeps its place; gain 3, 4, 5 for band 2
    // before the thread runs sends one call with 5.
    auto [slot, added] = waiting_.try_emplace(key, value);
    if (added) {
      order_.push_back(key);
    } else {
      slot->second = value;
      ++counts_.replaced;
    }
  }
  wake_.notify_one();
}

void BandSender::Flush() {
  std::unique_lock lock(mutex_);
  idle_.wait(lock, [this] { return order_.empty() && !busy_; });
}

void BandSender::Stop() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_one();
  if (thread_.joinable()) thread_.join();
}

BandSender::Counts BandSender::counts() const {
  std::lock_guard lock(mutex_);
  return counts_;
}

void BandSender::Run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stopping_ || !order_.empty(); });
    if (order_.empty()) break;  // stopping, everything sent
    const Key key = order_.front();
    order_.pop_front();
    const double value = waiting_.at(key);
    waiting_.erase(key);
    busy_ = true;
    // Unlocked during the call so Post never waits on the target; busy_ keeps Flush from returning
    // while this change is in flight.
    lock.unlock();
    int32_t result = 0;
    switch (key.second) {
      case Kind::Gain:
        result = target_.SetGain(key.first, value);
        break;
      case Kind::Frequency:
        // Frequency goes as whole hertz, rounded to the nearest.
        result = target_.SetFrequency(key.first, static_cast<int>(std::lround(value)));
        break;
      case Kind::Bandwidth:
        result = target_.SetBandwidth(key.first, value);
        break;
    }
    lock.lock();
    busy_ = false;
    ++counts_.sent;
    if (result != 0) ++counts_.failed;
    if (order_.empty()) idle_.notify_all();
  }
  idle_.notify_all();
}

}  // namespace vexoeq
