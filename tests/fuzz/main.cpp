// vexo_fuzz: hostile concurrent clients against VexoSrv on the simulated codec, with a
// well-behaved observer timing a cheap member meanwhile. See docs/fuzzing.md.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <thread>
#include <vector>

#include "tests/fuzz/bus_call.h"
#include "tests/fuzz/fuzz_client.h"
#include "tests/fuzz/fuzz_options.h"
#include "tests/fuzz/fuzz_report.h"
#include "tests/fuzz/observer.h"
#include "tests/fuzz/server_under_test.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// How many lines of the server's output a failed run shows.
constexpr size_t kLogLinesShown = 80;

// With enough lines in the text, steps back over lines + 1 newlines, so a log ending in a newline
// yields its last `lines` lines: with lines = 2, "a\nb\nc\n" gives "b\nc\n".
std::string Tail(const std::string& text, size_t lines) {
  size_t at = text.size();
  for (size_t n = 0; n <= lines && at > 0; ++n) at = text.rfind('\n', at - 1);
  return at == std::string::npos ? text : text.substr(at + 1);
}

// E.g. 1536 KiB gives "1.5 MiB"; a negative difference prints with its minus sign.
std::string Mib(long kib) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f MiB", static_cast<double>(kib) / 1024.0);
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  fuzz::FuzzOptions options;
  {
    std::string message;
    int exitCode = 0;
    // The arguments after the program name; help text goes to stdout with exit 0, errors to stderr
    // with exit 2.
    if (!fuzz::ParseOptions(std::vector<std::string>(argv + 1, argv + argc), &options, &message, &exitCode)) {
      (exitCode == 0 ? std::cout : std::cerr) << message;
      return exitCode;
    }
  }

  std::unique_ptr<fuzz::ServerUnderTest> server;
  try {
    // Any exception while starting the server ends the run with 1 before any client starts.
    server = std::make_unique<fuzz::ServerUnderTest>(options);
  } catch (const std::exception& e) {
    std::cerr << "vexo_fuzz: could not start the server: " << e.what() << "\n";
    return 1;
  }
  std::cout << "vexo_fuzz: seed " << options.seed << ", " << options.clients << " clients, "
            << options.durationSeconds << " s, server pid " << server->pid() << std::endl;

  const QString address = server->busAddress();
  // A connection of its own, named apart from the clients', used only to ask who owns the service
  // name.
  QDBusConnection watch = QDBusConnection::connectToBus(address, QStringLiteral("fuzz-watch"));
  auto ownsName = [&] {
    const auto owner = watch.interface()->servicePid(fuzz::kService);
    // The name must be owned by the very process started, so a name owned by another process
    // counts as lost too.
    return owner.isValid() && static_cast<pid_t>(owner.value()) == server->pid();
  };
  const fuzz::Memory start = fuzz::ReadMemory(server->pid());

  std::atomic<bool> stop{false};
  fuzz::SharedPaths shared;
  std::vector<std::unique_ptr<fuzz::FuzzClient>> clients;
  std::vector<std::thread> threads;
  for (int i = 0; i < options.clients; ++i) {
    // The vector owns the clients and outlives the threads, which get raw pointers and are all
    // joined before the tallies are read.
    clients.push_back(std::make_unique<fuzz::FuzzClient>(i, options, address, shared, stop));
    threads.emplace_back([client = clients.back().get()] { client->Run(); });
  }
  // Built even with --no-observer; only its thread is skipped, and its figures are read only when
  // it ran.
  fuzz::Observer observer(options, address, stop);
  if (options.observer) threads.emplace_back([&] { observer.Run(); });

  // Watch the server for the length of the run, and note its memory ten times.
  std::string crash;
  std::vector<long> rssKiB;
  const auto begin = Clock::now();
  const auto end = begin + std::chrono::seconds(options.durationSeconds);
  auto nextSample = begin;
  // Polls every 100 ms; a crash or a lost name ends the run early, and memory is sampled at the
  // start and then every tenth of the duration.
  while (Clock::now() < end) {
    if (!server->Alive()) {
      crash = "the server process " + server->Ending();
    } else if (!ownsName()) {
      crash = "the server's bus name lost its owner";
    }
    if (!crash.empty()) break;
    if (Clock::now() >= nextSample) {
      rssKiB.push_back(fuzz::ReadMemory(server->pid()).rssKiB);
      nextSample += std::chrono::seconds(options.durationSeconds) / 10;
    }
    std::this_thread::sleep_for(100ms);
  }
  // Clients check stop between steps, so each join waits for that thread's current step.
  stop = true;
  for (std::thread& t : threads) t.join();
  const double seconds = std::chrono::duration<double>(Clock::now() - begin).count();

  // The fuzz clients have left the bus; the server lets go of what they held.
  std::this_thread::sleep_for(2s);
  // The server also counts as crashed when it died while letting go of what the clients held.
  if (crash.empty() && !server->Alive()) crash = "the server process " + server->Ending() + " as the clients left";
  // No memory is read from a dead server; the zero RSS then skips the end figures below.
  const fuzz::Memory finish = crash.empty() ? fuzz::ReadMemory(server->pid()) : fuzz::Memory{};

  fuzz::Tally total;
  for (const auto& client : clients) total.Add(client->tally());
  fuzz::PrintTally(std::cout, total, seconds);
  // hangMs is shown in whole seconds.
  std::cout << "hangs (no answer in " << options.hangMs / 1000 << " s): " << total.hangs << "\n";
  for (const std::string& note : total.hangNotes) std::cout << "  " << note << "\n";
  std::cout << "server crashes: " << (crash.empty() ? "0" : "1 (" + crash + ")") << "\n";
  if (options.observer) {
    const fuzz::Latency l = observer.figures();
    std::printf("observer (get_Version every 50 ms): %zu answers, %zu failed, p50 %.2f ms, p99 %.2f ms, max %.2f ms\n",
                l.samples, l.failures, l.p50, l.p99, l.max);
  }
  std::cout << "server RSS: start " << Mib(start.rssKiB);
  if (finish.rssKiB > 0) {
    std::cout << ", end " << Mib(finish.rssKiB) << " (" << (finish.rssKiB >= start.rssKiB ? "+" : "")
              << Mib(finish.rssKiB - start.rssKiB) << "), peak " << Mib(finish.peakKiB);
  }
  std::cout << "\n  of it anonymous (data, not code): start " << Mib(start.anonKiB);
  if (finish.rssKiB > 0) {
    std::cout << ", end " << Mib(finish.anonKiB) << " (" << (finish.anonKiB >= start.anonKiB ? "+" : "")
              << Mib(finish.anonKiB - start.anonKiB) << ")";
  }
  std::cout << "\n  over the run (KiB):";
  for (long kib : rssKiB) std::cout << " " << kib;
  std::cout << std::endl;

  // Lingering is skipped after a crash, when there is no server to look at.
  if (options.lingerSeconds > 0 && crash.empty()) {
    std::cout << "the server (pid " << server->pid() << ") stays for " << options.lingerSeconds << " s" << std::endl;
    std::this_thread::sleep_for(std::chrono::seconds(options.lingerSeconds));
  }
  std::string how;
  // Stop is tried only on a live server; after a crash the exit counts as unclean without it.
  const bool cleanExit = crash.empty() ? server->Stop(&how) : false;
  if (crash.empty()) std::cout << "server " << how << "\n";
  const std::string log = server->Log();
  if (!options.serverLog.empty()) {
    // trunc replaces any earlier file of that name.
    std::ofstream copy(options.serverLog, std::ios::trunc);
    copy << log;
    std::cout << "the server's output: " << options.serverLog << "\n";
  }
  const std::vector<std::string> reports = fuzz::SanitizerReports(log);
  std::cout << "sanitizer reports: " << reports.size() << "\n";
  for (const std::string& line : reports) std::cout << "  " << line << "\n";

  // Any crash, hang, sanitizer line or unclean stop fails the run with exit status 1.
  const bool failed = !crash.empty() || total.hangs > 0 || !reports.empty() || !cleanExit;
  if (failed) {
    // Only failed runs show the last kLogLinesShown lines of the server's output.
    std::cout << "--- the server's last output ---\n" << Tail(log, kLogLinesShown) << "---\n";
  }
  std::cout << "result: " << (failed ? "FAILED" : "passed") << std::endl;
  return failed ? 1 : 0;
}
