#pragma once

namespace vexoit {

// Counts how deep a control is in changing its own widgets, so that the signals
// those changes raise are not taken for the user's input.
class SimpleCounter {
 public:
  void Inc() { ++count_; }
  void Dec() { --count_; }
  bool IsZero() const { return count_ == 0; }
  int Count() const { return count_; }

 private:
  int count_ = 0;
};

// Inc for the life of the scope.
class CounterScope {
 public:
  explicit CounterScope(SimpleCounter& counter) : counter_(counter) { counter_.Inc(); }
  ~CounterScope() { counter_.Dec(); }
  CounterScope(const CounterScope&) = delete;
  CounterScope& operator=(const CounterScope&) = delete;

 private:
  SimpleCounter& counter_;
};

}  // namespace vexoit
