/*
 * Runs the simulator's socket server. Listen binds a device socket and a control socket, and Run
 * polls both, accepting one connection at a time on the calling thread. Each connection from the
 * same user gets at most one exchange before it is closed. A device request is parsed as a frame,
 * passed to SimulatedDevice::Transact and answered with an encoded status and payload. A control
 * connection carries one text command, tried on the card first and then as a device control
 * command. Every read and write on a connection shares the same two-second deadline helpers.
 * SendControlCommand is the client side of the control socket.
 */
#include "simulator/device_server.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <span>
#include <vector>

#include "driver/socket_framing.h"
#include "simulator/card/card_commands.h"
#include "simulator/control_commands.h"
#include "simulator/listening_socket.h"
#include "simulator/socket_probe.h"

namespace kdrv22a_sim {
namespace {

// The largest request a driver may send: the frame header plus the largest payload.
constexpr size_t kMaxMessage = driver::kRequestHeaderSize + driver::kMaxFramePayload;

// A client that connects and says nothing, or stops reading, cannot hold the
// server: each wait on a connection ends after this long. The connection is
// used without blocking and waited on with poll only when it is not ready,
// which a request that is already there (the usual case) never needs.
constexpr std::chrono::milliseconds kClientWait{2000};

// Waits for `events` until `deadline`. It returns true when the connection is ready or poll was
// interrupted, so the caller retries. It returns false once no time is left, on a poll timeout, or
// on any other poll error.
bool WaitUntilReady(int connection, short events, std::chrono::steady_clock::time_point deadline) {
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
  if (left.count() <= 0) return false;
  pollfd p{connection, events, 0};
  const int ready = poll(&p, 1, static_cast<int>(left.count()));
  return ready > 0 || (ready < 0 && errno == EINTR);
}

// Tries the receive first and polls only after EAGAIN. An interrupted receive is retried at once.
// Any other error, or a message of zero or more bytes, is returned as it came.
ssize_t ReceiveWithin(int connection, void* buffer, size_t size) {
  const auto deadline = std::chrono::steady_clock::now() + kClientWait;
  for (;;) {
    const ssize_t got = recv(connection, buffer, size, MSG_DONTWAIT);
    if (got >= 0 || (errno != EAGAIN && errno != EINTR)) return got;
    if (errno == EAGAIN && !WaitUntilReady(connection, POLLIN, deadline)) return -1;
  }
}

// MSG_NOSIGNAL keeps a peer that has already closed from raising SIGPIPE; the send fails with an
// error instead.
ssize_t SendWithin(int connection, const void* data, size_t size) {
  const auto deadline = std::chrono::steady_clock::now() + kClientWait;
  for (;;) {
    const ssize_t sent = send(connection, data, size, MSG_DONTWAIT | MSG_NOSIGNAL);
    if (sent >= 0 || (errno != EAGAIN && errno != EINTR)) return sent;
    if (errno == EAGAIN && !WaitUntilReady(connection, POLLOUT, deadline)) return -1;
  }
}

}  // namespace

DeviceServer::DeviceServer(SimulatedDevice& device, std::filesystem::path devicePath,
                           std::filesystem::path controlPath, SimulatedCard* card)
    : device_(device),
      card_(card),
      devicePath_(std::move(devicePath)),
      controlPath_(std::move(controlPath)),
      user_(getuid()),
      request_(kMaxMessage + 1) {}

DeviceServer::~DeviceServer() {
  // Only the sockets this server bound go: a path taken over since stays.
  if (deviceSocket_ >= 0) close(deviceSocket_);
  if (controlSocket_ >= 0) close(controlSocket_);
  // Runs after both descriptors are closed.
  ownedDevice_.Remove();
  ownedControl_.Remove();
}

std::string DeviceServer::Listen() {
  std::string error = ListenOn(devicePath_, &deviceSocket_, &ownedDevice_);
  // The control socket is tried only after the device socket succeeds, so the first error is the
  // one returned.
  if (error.empty()) error = ListenOn(controlPath_, &controlSocket_, &ownedControl_);
  return error;
}

void DeviceServer::Run(const std::atomic<bool>& quit) {
  while (!quit) {
    pollfd fds[2] = {{deviceSocket_, POLLIN, 0}, {controlSocket_, POLLIN, 0}};
    // The 200 ms timeout bounds how long a set `quit` goes unseen. A timeout or an interrupted
    // poll just loops back to the check.
    int ready = poll(fds, 2, 200);
    if (ready <= 0) continue;
    for (int i = 0; i < 2; ++i) {
      if (!(fds[i].revents & POLLIN)) continue;
      // A failed accept is skipped; the other socket in the same poll round is still looked at.
      int connection = accept4(fds[i].fd, nullptr, nullptr, SOCK_CLOEXEC);
      if (connection < 0) continue;
      // A peer running as another user is closed without any answer.
      if (SamePeerUser(connection, user_)) {
        if (i == 0) {
          ServeRequest(connection);
        } else {
          ServeControl(connection);
        }
      }
      close(connection);
    }
  }
}

void DeviceServer::ServeRequest(int connection) {
  const ssize_t got = ReceiveWithin(connection, request_.data(), request_.size());
  // A timeout, an error or an empty message ends the connection without a reply.
  if (got <= 0) return;
  const std::span<const uint8_t> message(request_.data(), static_cast<size_t>(got));
  // Checked after the receive, so the client's message is consumed before the connection is closed
  // unanswered.
  if (device_.Stopped()) return;  // a vanished driver says nothing
  std::vector<uint8_t> reply;
  auto request = driver::ParseFrameRequest(message);
  if (!request) {
    reply = driver::EncodeFrameReply(EINVAL, {});
  } else {
    // The answer buffer is capped at the frame payload limit, whatever capacity the request
    // claims.
    std::vector<uint8_t> out(std::min<size_t>(request->outCapacity, driver::kMaxFramePayload));
    uint32_t returned = 0;
    int status = device_.Transact(request->controlCode, request->input, out, &returned);
    // An I/O failure caused by the device stopping during the transaction is treated like a
    // stopped device: no reply at all.
    if (status == EIO && device_.Stopped()) return;
    // A failed request answers with its status and an empty payload. A successful one answers with
    // the `returned` bytes only.
    out.resize(status == 0 ? returned : 0);
    reply = driver::EncodeFrameReply(status, out);
  }
  (void)SendWithin(connection, reply.data(), reply.size());
}

void DeviceServer::ServeControl(int connection) {
  std::vector<char> buffer(4096);
  ssize_t got = ReceiveWithin(connection, buffer.data(), buffer.size());
  if (got <= 0) return;
  const std::vector<std::string> words = SplitWords(std::string(buffer.data(), static_cast<size_t>(got)));
  ControlResult result;
  // Mixer commands are refused while the device is stopped, instead of reaching a card whose
  // driver is gone.
  if (card_ != nullptr && !words.empty() && words[0] == "mixer" && device_.Stopped()) {
    result = {false, "the card has gone with its stopped driver (resume brings it back)"};
  } else if (card_ == nullptr || !RunCardCommand(*card_, words, &result)) {
    result = RunControlCommand(device_, words);
  }
  // The first line is always "ok" or "error", which SendControlCommand reads as the result.
  std::string answer = (result.ok ? "ok\n" : "error\n") + result.text;
  if (!answer.empty() && answer.back() != '\n') answer.push_back('\n');
  // A seqpacket message has a size limit; long dumps go in several.
  for (size_t off = 0; off < answer.size(); off += 32768) {
    std::string part = answer.substr(off, 32768);
    // The first failed chunk ends the reply; later chunks would only fail too.
    if (SendWithin(connection, part.data(), part.size()) < 0) break;
  }
}

bool SendControlCommand(const std::filesystem::path& controlPath, const std::string& command,
                        std::string* answer) {
  sockaddr_un address;
  if (!FillAddress(controlPath, &address)) {
    *answer = "control socket path too long\n";
    return false;
  }
  int s = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
  if (s < 0 || connect(s, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
    *answer = "cannot reach the simulator's control socket " + controlPath.string() + ": " + std::strerror(errno) +
              ": is `kdrv22a-sim serve` running with the same --dir?\n";
    if (s >= 0) close(s);
    return false;
  }
  send(s, command.data(), command.size(), MSG_NOSIGNAL);
  // Shutting the write side marks the end of the command for the server. The loop then reads until
  // the server closes (recv returns 0) or an error.
  shutdown(s, SHUT_WR);
  std::string text;
  std::vector<char> buffer(65536);
  for (;;) {
    ssize_t got = recv(s, buffer.data(), buffer.size(), 0);
    if (got <= 0) break;
    text.append(buffer.data(), static_cast<size_t>(got));
  }
  close(s);
  // The result is taken from the first line, and the answer is everything after it. For example,
  // "ok\nplugged\n" gives true and "plugged\n". A reply with no newline at all gives false and an
  // empty answer.
  bool ok = text.rfind("ok\n", 0) == 0;
  *answer = text.substr(text.find('\n') == std::string::npos ? text.size() : text.find('\n') + 1);
  return ok;
}

}  // namespace kdrv22a_sim
