#pragma once

#include <cstdint>
#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace fuzz {

// What one client saw: calls by outcome ("status E_INVALIDARG", "bus error
// UnknownObject", ...) and the calls that went unanswered for the hang bound.
struct Tally {
  uint64_t calls = 0;
  std::map<std::string, uint64_t> outcomes;
  uint64_t hangs = 0;
  std::vector<std::string> hangNotes;  // the first few, "IApplication.Init on /com/..."
  // The slowest answers (ms, "IFoo.Bar"), slowest first, and the texts of exceptions
  // that escaped a member (each a fault to look at).
  std::vector<std::pair<double, std::string>> slowest;
  std::vector<std::string> exceptions;

  void Count(const std::string& outcome) {
    ++calls;
    ++outcomes[outcome];
  }
  void Timed(double ms, const std::string& what);
  void Exception(const std::string& text);
  void Add(const Tally& other);
};

// Answer times in milliseconds, summarised.
struct Latency {
  size_t samples = 0;
  size_t failures = 0;  // answers that were errors or came too late
  double p50 = 0;
  double p99 = 0;
  double max = 0;
};
Latency Summarise(std::vector<double> ms, size_t failures);

// Memory of the server process in KiB, as /proc/<pid>/status gives it (0 when unreadable).
struct Memory {
  long rssKiB = 0;
  long peakKiB = 0;
  // The part of the RSS that is the process's own data (heap, stacks), without the
  // pages of its program and libraries, which grow as more of their code runs.
  long anonKiB = 0;
};
Memory ReadMemory(int pid);

// The lines of the server's output that are sanitizer reports.
std::vector<std::string> SanitizerReports(const std::string& log);

void PrintTally(std::ostream& out, const Tally& tally, double seconds);

}  // namespace fuzz
