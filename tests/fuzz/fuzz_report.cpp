/*
 * Builds the run's figures: Tally methods keep a bounded record of one client's calls and merge
 * tallies, Summarise turns answer times into percentiles, ReadMemory reads the server's memory
 * from procfs, SanitizerReports picks sanitizer lines out of the server log, and PrintTally writes
 * a tally out. Each client fills its own Tally on its thread, and main merges them with Add after
 * joining.
 */
#include "tests/fuzz/fuzz_report.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

namespace fuzz {

namespace {
constexpr size_t kSlowestKept = 8;
constexpr size_t kExceptionsKept = 8;
}  // namespace

void Tally::Timed(double ms, const std::string& what) {
  // With eight kept, a time no greater than the fastest of them is dropped at once: with 12 ms
  // last, a 12 ms answer is not kept.
  if (slowest.size() == kSlowestKept && ms <= slowest.back().first) return;
  slowest.emplace_back(ms, what);
  // Slowest first; the one extra entry falls off the end.
  std::sort(slowest.begin(), slowest.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  if (slowest.size() > kSlowestKept) slowest.pop_back();
}

void Tally::Exception(const std::string& text) {
  // The first eight distinct texts are kept, each once; later new texts are dropped.
  if (exceptions.size() < kExceptionsKept && std::find(exceptions.begin(), exceptions.end(), text) == exceptions.end()) {
    exceptions.push_back(text);
  }
}

void Tally::Add(const Tally& other) {
  // Calls are summed directly rather than through Count, so merged outcomes do not add calls
  // twice.
  calls += other.calls;
  for (const auto& [name, n] : other.outcomes) outcomes[name] += n;
  hangs += other.hangs;
  // Hang notes are joined in client order with no cap here, so a total may show several clients'
  // first notes.
  hangNotes.insert(hangNotes.end(), other.hangNotes.begin(), other.hangNotes.end());
  // Passing through Timed and Exception keeps the merged lists to their eight-entry bounds and the
  // exceptions distinct.
  for (const auto& [ms, what] : other.slowest) Timed(ms, what);
  for (const std::string& text : other.exceptions) Exception(text);
}

// ms is taken by value, so sorting leaves the caller's samples in their order.
Latency Summarise(std::vector<double> ms, size_t failures) {
  Latency l;
  l.samples = ms.size();
  l.failures = failures;
  if (ms.empty()) return l;
  std::sort(ms.begin(), ms.end());
  // Nearest rank: the smallest sample with at least p of them at or below it.
  auto rank = [&](double p) {
    // With 200 samples p99 gives rank ceil(198) = 198, the 198th smallest; with one sample any p
    // gives that sample, the clamp keeping the rank in 1..size.
    const auto r = static_cast<size_t>(std::ceil(p * static_cast<double>(ms.size())));
    return ms[std::min(ms.size(), std::max<size_t>(r, 1)) - 1];
  };
  l.p50 = rank(0.50);
  l.p99 = rank(0.99);
  l.max = ms.back();
  return l;
}

Memory ReadMemory(int pid) {
  Memory m;
  // An unreadable file yields no lines, leaving all three figures at 0.
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    std::istringstream words(line);
    std::string key;
    long value = 0;
    // Each line gives a key and a number; a line whose second word is not a number leaves value 0,
    // and only the three keys matter.
    words >> key >> value;
    if (key == "VmRSS:") m.rssKiB = value;
    if (key == "VmHWM:") m.peakKiB = value;
    if (key == "RssAnon:") m.anonKiB = value;
  }
  return m;
}

std::vector<std::string> SanitizerReports(const std::string& log) {
  static const char* const kMarks[] = {"ERROR: AddressSanitizer", "runtime error:", "LeakSanitizer"};
  std::vector<std::string> lines;
  std::istringstream in(log);
  std::string line;
  while (std::getline(in, line)) {
    for (const char* mark : kMarks) {
      // A line is kept once even when it carries more than one mark.
      if (line.find(mark) != std::string::npos) {
        lines.push_back(line);
        break;
      }
    }
  }
  return lines;
}

void PrintTally(std::ostream& out, const Tally& tally, double seconds) {
  // The rate is calls over the run's seconds, truncated to a whole number.
  out << "calls: " << tally.calls << " (" << static_cast<uint64_t>(static_cast<double>(tally.calls) / seconds)
      << " a second)\n";
  std::vector<std::pair<std::string, uint64_t>> sorted(tally.outcomes.begin(), tally.outcomes.end());
  // Most frequent outcomes first; equal counts come in no set order.
  std::sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
  for (const auto& [name, n] : sorted) out << "  " << n << "\t" << name << "\n";
  out << "slowest answers:\n";
  // Times print truncated to whole milliseconds.
  for (const auto& [ms, what] : tally.slowest) out << "  " << static_cast<int64_t>(ms) << " ms\t" << what << "\n";
  if (!tally.exceptions.empty()) out << "exceptions that escaped a member:\n";
  for (const std::string& text : tally.exceptions) out << "  " << text << "\n";
}

}  // namespace fuzz
