// A device served by a thread in the test: it accepts one connection per
// request, keeps the raw request message and answers with whatever raw bytes the
// test's responder returns (nothing at all: close without answering).
#pragma once

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace driver::testing {

class FakeSocketServer {
 public:
  using Bytes = std::vector<uint8_t>;
  using Responder = std::function<std::optional<Bytes>(const Bytes& request)>;

  // `listeningFd` is a bound, listening SEQPACKET socket owned by the caller.
  FakeSocketServer(int listeningFd, Responder responder)
      : fd_(listeningFd), responder_(std::move(responder)), thread_([this] { Run(); }) {}
  ~FakeSocketServer() {
    stop_ = true;
    thread_.join();
  }

  std::vector<Bytes> Requests() {
    std::lock_guard lock(mutex_);
    return requests_;
  }

 private:
  void Run() {
    while (!stop_) {
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, 20) <= 0) continue;
      const int client = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
      if (client < 0) continue;
      Bytes request(1 << 17);
      const ssize_t got = ::recv(client, request.data(), request.size(), 0);
      request.resize(got > 0 ? static_cast<size_t>(got) : 0);
      {
        std::lock_guard lock(mutex_);
        requests_.push_back(request);
      }
      if (const std::optional<Bytes> reply = responder_(request)) {
        ::send(client, reply->data(), reply->size(), MSG_NOSIGNAL);
      }
      ::close(client);
    }
  }

  int fd_;
  Responder responder_;
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::vector<Bytes> requests_;
  std::thread thread_;
};

}  // namespace driver::testing
