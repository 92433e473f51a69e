/*
 * Turns the chosen signals into callbacks on a thread of their own. The signals are blocked and
 * read through a signalfd, and an eventfd written by the destructor ends the wait. The destructor
 * then joins the thread before closing both descriptors.
 */
#include "brvservice/control_signals.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cstdint>

namespace brvservice {

ControlSignals::ControlSignals(std::initializer_list<int> signals, std::function<void(int)> handler) {
  sigset_t set;
  sigemptyset(&set);
  for (int s : signals) sigaddset(&set, s);
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
  signalFd_ = ::signalfd(-1, &set, SFD_CLOEXEC);
  quitFd_ = ::eventfd(0, EFD_CLOEXEC);
  thread_ = std::thread([this, handler = std::move(handler)] {
    for (;;) {
      pollfd waits[2] = {{signalFd_, POLLIN, 0}, {quitFd_, POLLIN, 0}};
      // A failed poll, such as one interrupted by EINTR, simply waits again.
      if (::poll(waits, 2, -1) < 0) continue;
      // The quit eventfd is checked first, so shutdown wins when a signal is pending at the same
      // moment.
      if (waits[1].revents != 0) return;
      signalfd_siginfo info{};
      if (::read(signalFd_, &info, sizeof info) == sizeof info) handler(static_cast<int>(info.ssi_signo));
    }
  });
}

ControlSignals::~ControlSignals() {
  const uint64_t one = 1;
  (void)!::write(quitFd_, &one, sizeof one);
  if (thread_.joinable()) thread_.join();
  ::close(signalFd_);
  ::close(quitFd_);
}

}  // namespace brvservice
