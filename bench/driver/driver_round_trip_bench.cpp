// One request round trip of the driver channel (connect, request, reply, close)
// through a real SOCK_SEQPACKET device socket, next to a raw socketpair echo of a
// message of the same size measured in the same run. Goal: the channel round trip
// costs at most 1.5 times the echo.
#include <benchmark/benchmark.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "driver/command_set.h"
#include "driver/interface_brivanor_driver.h"
#include "driver/socket_framing.h"
#include "tests/support/temp_dir.h"

namespace {

// A device that answers every request with its own input, speaking the framing.
class EchoDevice {
 public:
  EchoDevice() {
    fd_ = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = dir_ + "/codec0";
    std::strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
    if (::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        ::listen(fd_, 64) != 0) {
      std::abort();
    }
    thread_ = std::thread([this] { Serve(); });
  }
  ~EchoDevice() {
    stop_ = true;
    ::shutdown(fd_, SHUT_RDWR);  // wakes the blocked accept
    thread_.join();
    ::close(fd_);
  }
  const std::string& directory() const { return dir_; }

 private:
  void Serve() {
    std::vector<uint8_t> message(driver::kRequestHeaderSize + driver::kMaxFramePayload);
    while (!stop_) {
      const int client = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
      if (client < 0) continue;
      const ssize_t got = ::recv(client, message.data(), message.size(), 0);
      if (got > 0) {
        const auto request = driver::ParseFrameRequest(
            std::span<const uint8_t>(message.data(), static_cast<size_t>(got)));
        const auto reply = request ? driver::EncodeFrameReply(0, request->input)
                                   : driver::EncodeFrameReply(EINVAL, {});
        ::send(client, reply.data(), reply.size(), MSG_NOSIGNAL);
      }
      ::close(client);
    }
  }

  test_support::TempDir temp_{"kdrv22a-bench-"};
  const std::string dir_ = temp_.path().string();
  int fd_ = -1;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

void BM_ChannelRoundTrip(benchmark::State& state) {
  EchoDevice device;
  driver::CInterfaceBrivanorDriver channel(
      driver::CInterfaceBrivanorDriver::DeviceDirectory{device.directory()});
  if (channel.DevicePath().empty()) {
    state.SkipWithError("device not discovered");
    return;
  }
  driver::PagedRegisterBytes buffer = driver::BuildReadPagedRegister(0, 0, 0x26);
  for (auto _ : state) {
    uint32_t returned = 0;
    if (channel.SendRequest(driver::IOCTL_READ_PAGED_REGISTER, buffer, buffer, &returned) != 0) {
      state.SkipWithError("request failed");
      break;
    }
    benchmark::DoNotOptimize(returned);
  }
}
BENCHMARK(BM_ChannelRoundTrip)->UseRealTime();

// The same connect/send/receive/close by hand, without the channel: what the
// one-connection-per-request rule costs by itself.
void BM_RawConnectRoundTrip(benchmark::State& state) {
  EchoDevice device;
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string path = device.directory() + "/codec0";
  std::strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
  const std::vector<uint8_t> request = driver::EncodeFrameRequest(
      driver::IOCTL_READ_PAGED_REGISTER, driver::BuildReadPagedRegister(0, 0, 0x26), 12);
  uint8_t reply[64];
  for (auto _ : state) {
    const int fd = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
      state.SkipWithError("connect failed");
      ::close(fd);
      break;
    }
    ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
    benchmark::DoNotOptimize(::recv(fd, reply, sizeof(reply), 0));
    ::close(fd);
  }
}
BENCHMARK(BM_RawConnectRoundTrip)->UseRealTime();

// The floor: one message there and one back over an already connected pair.
void BM_SocketpairEcho(benchmark::State& state) {
  int fds[2];
  if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, fds) != 0) std::abort();
  std::thread echo([fd = fds[1]] {
    uint8_t message[256];
    for (;;) {
      const ssize_t got = ::recv(fd, message, sizeof(message), 0);
      if (got <= 0) break;
      ::send(fd, message, static_cast<size_t>(got), MSG_NOSIGNAL);
    }
  });
  uint8_t request[driver::kRequestHeaderSize + driver::kPagedRegisterBlockSize] = {};
  uint8_t reply[sizeof(request)];
  for (auto _ : state) {
    ::send(fds[0], request, sizeof(request), MSG_NOSIGNAL);
    benchmark::DoNotOptimize(::recv(fds[0], reply, sizeof(reply), 0));
  }
  ::shutdown(fds[0], SHUT_RDWR);
  echo.join();
  ::close(fds[0]);
  ::close(fds[1]);
}
BENCHMARK(BM_SocketpairEcho)->UseRealTime();

}  // namespace
