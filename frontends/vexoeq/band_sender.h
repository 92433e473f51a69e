// Sends the bands' changes to the equalizer on a thread of its own, so that a
// slider being dragged never waits for the driver (each change costs the driver
// a pause and a request). Each band and value keeps one slot: a change arriving
// while an older one of the same band and value still waits replaces it, so the
// newest value is always the one sent and the last movement is never lost.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <thread>

namespace vexoeq {

// What the sender calls, on its own thread, one call at a time.
class BandTarget {
 public:
  virtual ~BandTarget() = default;
  virtual int32_t SetGain(int band, double dB) = 0;
  virtual int32_t SetFrequency(int band, int hertz) = 0;
  virtual int32_t SetBandwidth(int band, double width) = 0;
};

class BandSender {
 public:
  enum class Kind { Gain, Frequency, Bandwidth };
  struct Counts {
    uint64_t posted = 0;    // changes handed in
    uint64_t sent = 0;      // calls made
    uint64_t replaced = 0;  // changes overtaken by a newer one before they went
    uint64_t failed = 0;    // calls that answered a failure (ignored, as every call)
  };

  explicit BandSender(BandTarget& target);
  ~BandSender();
  BandSender(const BandSender&) = delete;
  BandSender& operator=(const BandSender&) = delete;

  // Never waits for the driver: stores the value and wakes the thread.
  void Post(Kind kind, int band, double value);
  // Waits until every change handed in has been sent.
  void Flush();
  // Sends what is left, then ends the thread. Later posts are dropped.
  void Stop();
  Counts counts() const;

 private:
  using Key = std::pair<int, Kind>;
  void Run();

  BandTarget& target_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::deque<Key> order_;         // slots waiting, oldest first
  std::map<Key, double> waiting_;  // their newest values
  bool busy_ = false;
  bool stopping_ = false;
  Counts counts_;
  std::thread thread_;
};

}  // namespace vexoeq
