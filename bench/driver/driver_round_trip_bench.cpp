// One request round trip of the driver channel (connect, request, reply, close)
// through a real SOCK_SEQPACKET device socket, next to a raw socketpair echo of a
// message of the same size measured in the same run. Goal: the channel round trip
// costs at most 1.5 times the echo.
//
// BM_SimulatorRequestVsEcho is the figure to quote: the channel against the
// simulator's own device server, alternating with the echo request by request,
// so that a busy machine slows both alike and the ratio ("vs_echo") holds.
#include <benchmark/benchmark.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "driver/chardev_device.h"
#include "driver/command_set.h"
#include "driver/interface_brivanor_driver.h"
#include "driver/socket_framing.h"
#include "bench/support/simulator_server.h"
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

// An already connected pair whose far end sends every message straight back.
class SocketpairEcho {
 public:
  SocketpairEcho() {
    if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, fds_) != 0) std::abort();
    echo_ = std::thread([fd = fds_[1]] {
      uint8_t message[256];
      for (;;) {
        const ssize_t got = ::recv(fd, message, sizeof(message), 0);
        if (got <= 0) break;
        ::send(fd, message, static_cast<size_t>(got), MSG_NOSIGNAL);
      }
    });
  }
  ~SocketpairEcho() {
    ::shutdown(fds_[0], SHUT_RDWR);
    echo_.join();
    ::close(fds_[0]);
    ::close(fds_[1]);
  }
  // One message of a paged register request's size there and back.
  void RoundTrip() {
    ::send(fds_[0], request_, sizeof(request_), MSG_NOSIGNAL);
    benchmark::DoNotOptimize(::recv(fds_[0], reply_, sizeof(reply_), 0));
  }

 private:
  int fds_[2] = {-1, -1};
  std::thread echo_;
  uint8_t request_[driver::kRequestHeaderSize + driver::kPagedRegisterBlockSize] = {};
  uint8_t reply_[sizeof(request_)] = {};
};

// The floor: one message there and one back over an already connected pair.
void BM_SocketpairEcho(benchmark::State& state) {
  SocketpairEcho echo;
  for (auto _ : state) echo.RoundTrip();
}
BENCHMARK(BM_SocketpairEcho)->UseRealTime();

// The CPU time of every thread of this process (caller, server, echo), in µs.
double ProcessCpuUs() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) * 1e6 + static_cast<double>(ts.tv_nsec) / 1e3;
}

// Register reads through the channel and the simulator's server, then as many
// socketpair echoes, in batches that alternate. Each batch is timed on the wall
// clock (the other side's work counts) and on the CPU time of both sides; the
// CPU figures hold better on a machine busy with other work, which delays every
// wake-up. A batch is long enough that the server's last close, which it does
// after answering, hardly moves into the echo's CPU time.
void BM_SimulatorRequestVsEcho(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  constexpr int kBatch = 16;
  bench_support::SimulatorServer simulator(bench_support::DefaultBoard());
  SocketpairEcho echo;
  driver::CInterfaceBrivanorDriver channel(
      driver::CInterfaceBrivanorDriver::DeviceDirectory{simulator.directory()});
  if (channel.DevicePath().empty()) {
    state.SkipWithError("device not discovered");
    return;
  }
  Clock::duration requests{};
  Clock::duration echoes{};
  double requestCpu = 0;
  double echoCpu = 0;
  for (auto _ : state) {
    const double c0 = ProcessCpuUs();
    const Clock::time_point t0 = Clock::now();
    int failed = 0;
    for (int i = 0; i < kBatch; ++i) {
      driver::PagedRegisterBytes buffer = driver::BuildReadPagedRegister(0, 0, 0x26);
      uint32_t returned = 0;
      failed |= channel.SendRequest(driver::IOCTL_READ_PAGED_REGISTER, buffer, buffer, &returned);
    }
    const Clock::time_point t1 = Clock::now();
    const double c1 = ProcessCpuUs();
    for (int i = 0; i < kBatch; ++i) echo.RoundTrip();
    const Clock::time_point t2 = Clock::now();
    const double c2 = ProcessCpuUs();
    if (failed != 0) {
      state.SkipWithError("request failed");
      break;
    }
    requests += t1 - t0;
    echoes += t2 - t1;
    requestCpu += c1 - c0;
    echoCpu += c2 - c1;
  }
  const double n = static_cast<double>(state.iterations()) * kBatch;
  const double requestUs = std::chrono::duration<double, std::micro>(requests).count() / n;
  const double echoUs = std::chrono::duration<double, std::micro>(echoes).count() / n;
  state.counters["request_us"] = requestUs;
  state.counters["echo_us"] = echoUs;
  state.counters["vs_echo"] = requestUs / echoUs;
  state.counters["request_cpu_us"] = requestCpu / n;
  state.counters["echo_cpu_us"] = echoCpu / n;
  state.counters["cpu_vs_echo"] = requestCpu / echoCpu;
}
BENCHMARK(BM_SimulatorRequestVsEcho)->UseRealTime();

// One request through the character-device back end, as on a machine with the
// kernel driver: open, ioctl, close. /dev/null stands in for the driver (its
// ioctl fails at once with ENOTTY), so what is timed is the back end's own
// cost: the open and the ioctl each run on a thread that can be given up.
void BM_CharDeviceRequest(benchmark::State& state) {
  driver::CharDeviceConnector connector("/dev/null");
  driver::PagedRegisterBytes buffer = driver::BuildReadPagedRegister(0, 0, 0x26);
  for (auto _ : state) {
    std::unique_ptr<driver::DeviceBackend> connection;
    const auto deadline = driver::DeviceConnector::Clock::now() + std::chrono::seconds(1);
    if (connector.Open(&connection, deadline) != 0) {
      state.SkipWithError("/dev/null did not open");
      break;
    }
    uint32_t returned = 0;
    benchmark::DoNotOptimize(connection->Transact(driver::IOCTL_READ_PAGED_REGISTER, buffer, buffer, &returned));
  }
}
BENCHMARK(BM_CharDeviceRequest)->UseRealTime();

}  // namespace
