#pragma once

#include <QString>
#include <atomic>
#include <vector>

#include "tests/fuzz/fuzz_options.h"
#include "tests/fuzz/fuzz_report.h"

namespace fuzz {

// An unrelated, well-behaved client: it holds the Application and asks its Version
// about every 50 ms while the fuzz clients run, timing each answer.
class Observer {
 public:
  Observer(const FuzzOptions& options, QString busAddress, const std::atomic<bool>& stop)
      : options_(options), busAddress_(std::move(busAddress)), stop_(stop) {}

  void Run();
  Latency figures() const { return Summarise(answersMs_, failures_); }

 private:
  const FuzzOptions& options_;
  const QString busAddress_;
  const std::atomic<bool>& stop_;
  std::vector<double> answersMs_;
  size_t failures_ = 0;
};

}  // namespace fuzz
