/*
 * Gives each test a fresh sandbox with its private bus already running, guarded by a watchdog
 * thread. If TearDown has not set the finished flag within kTimeout, the watchdog ends the whole
 * process with exit code 124. TearDown wakes and joins that thread before the sandbox is
 * destroyed. NewClient connects to that sandbox's bus address.
 */
#include "tests/integration/harness/integration_test.h"

#include <QCoreApplication>
#include <csignal>
#include <cstdio>
#include <cstdlib>

namespace integration {

namespace {

// Qt's bus connections want an application object; tests share one.
void EnsureApplication() {
  if (QCoreApplication::instance() != nullptr) return;
  // Qt requires argc and argv to stay valid for the application's whole life, hence the statics.
  // The object is never deleted, so later tests in the same process reuse it.
  static int argc = 1;
  static char name[] = "integration-test";
  static char* argv[] = {name, nullptr};
  new QCoreApplication(argc, argv);
}

}  // namespace

void IntegrationTest::SetUp() {
  EnsureApplication();
  sandbox_ = std::make_unique<BusSandbox>();
  sandbox_->StartBus();
  watchdog_ = std::thread([this, name = std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()),
                           dir = sandbox_->dir()] {
    std::unique_lock<std::mutex> lock(mutex_);
    if (done_.wait_for(lock, kTimeout, [this] { return finished_; })) return;
    std::fprintf(stderr, "integration test %s timed out after %lld s (sandbox %s)\n", name.c_str(),
                 static_cast<long long>(kTimeout.count()), dir.c_str());
    std::fflush(stderr);
    // _Exit skips destructors and atexit handlers, so a sandbox that hangs during cleanup cannot
    // keep the process from ending.
    std::_Exit(124);
  });
}

void IntegrationTest::TearDown() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    finished_ = true;
  }
  done_.notify_all();
  if (watchdog_.joinable()) watchdog_.join();
  sandbox_.reset();
}

std::unique_ptr<BusClient> IntegrationTest::NewClient() {
  return std::make_unique<BusClient>(sandbox_->busAddress());
}

}  // namespace integration
