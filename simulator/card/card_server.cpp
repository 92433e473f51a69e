/*
 * Serves card streams on one background thread that Start launches. Every 20 ms it polls the
 * listener and each open stream. A stream's first message is a header that starts playback or
 * capture on the card. After that, playback messages go to the card as frames, and each capture
 * request is answered with frames from the card. Only the thread touches streams_ and buffer_. The
 * destructor sets quit_ and joins the thread before it closes anything.
 */
#include "simulator/card/card_server.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <sstream>

#include "simulator/listening_socket.h"

namespace kdrv22a_sim {
namespace {

// These are the limits the stream header is checked against.
constexpr uint32_t kMinRate = 4000, kMaxRate = 192000, kMaxChannels = 8;

// The reply is sent without blocking; if the socket has no room it is dropped.
void Reply(int fd, const std::string& text) { (void)send(fd, text.data(), text.size(), MSG_DONTWAIT | MSG_NOSIGNAL); }

// A reply the client waits for: it blocks only as long as the client does not read.
bool SendAll(int fd, const uint8_t* data, size_t size) {
  // There are 100 tries, each waiting up to 20 ms for room, so the thread is held for about 2 s at
  // most. A short send counts as failure.
  for (int tries = 0; tries < 100; ++tries) {
    const ssize_t sent = send(fd, data, size, MSG_DONTWAIT | MSG_NOSIGNAL);
    if (sent >= 0) return static_cast<size_t>(sent) == size;
    if (errno != EAGAIN && errno != EINTR) return false;
    pollfd p{fd, POLLOUT, 0};
    (void)poll(&p, 1, 20);
  }
  return false;
}

}  // namespace

// buffer_ is one byte longer than kMaxCardMessage, but recv never reads more than kMaxCardMessage.
CardServer::CardServer(SimulatedCard& card, const SimulatedDevice& device, std::filesystem::path path)
    : card_(card), device_(device), path_(std::move(path)), user_(getuid()), buffer_(kMaxCardMessage + 1) {}

// quit_ is set before the join so Run leaves within one 20 ms poll. Streams are ended only after
// the join, so End never runs at the same time as Run.
CardServer::~CardServer() {
  quit_ = true;
  if (thread_.joinable()) thread_.join();
  for (Stream& s : streams_) End(s);
  if (listener_ >= 0) close(listener_);
  owned_.Remove();
}

std::string CardServer::Start() {
  if (std::string error = ListenOn(path_, &listener_, &owned_); !error.empty()) return error;
  thread_ = std::thread([this] { Run(); });
  return {};
}

void CardServer::Run() {
  while (!quit_) {
    // A stopped driver takes its card with it.
    const bool stopped = device_.Stopped();
    if (stopped) {
      for (Stream& s : streams_) End(s);
      streams_.clear();
    }
    // The listener is at fds[0] and stream i is at fds[i + 1], which is why streams_[i - 1] is
    // used below.
    std::vector<pollfd> fds{{listener_, POLLIN, 0}};
    for (const Stream& s : streams_) fds.push_back({s.fd, POLLIN, 0});
    if (poll(fds.data(), fds.size(), 20) <= 0) continue;
    for (size_t i = 1; i < fds.size(); ++i) {
      // Any event, hang-up or error included, goes through Serve, and a recv result of 0 or a hard
      // error then ends the stream.
      if (fds[i].revents != 0 && !Serve(streams_[i - 1])) End(streams_[i - 1]);
    }
    // Ended streams are removed only after the loop, so fds and streams_ stay aligned while it
    // runs.
    std::erase_if(streams_, [](const Stream& s) { return s.fd < 0; });
    if (fds[0].revents & POLLIN) {
      const int fd = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0) continue;
      // A connection is accepted and then closed while the driver is stopped or when SamePeerUser
      // rejects it.
      if (stopped || !SamePeerUser(fd, user_)) {
        close(fd);
      } else {
        streams_.push_back({fd});
      }
    }
  }
}

bool CardServer::Serve(Stream& stream) {
  const ssize_t got = recv(stream.fd, buffer_.data(), kMaxCardMessage, MSG_DONTWAIT);
  if (got < 0) return errno == EAGAIN || errno == EINTR;
  if (got == 0) return false;
  const size_t size = static_cast<size_t>(got);
  // The first message must be a header such as "play 48000 2"; any other message ends the stream
  // after the error reply.
  if (!stream.begun) {
    std::istringstream words(std::string(reinterpret_cast<const char*>(buffer_.data()), size));
    std::string kind;
    uint32_t rate = 0, channels = 0;
    words >> kind >> rate >> channels;
    if ((kind != "play" && kind != "capture") || rate < kMinRate || rate > kMaxRate || channels == 0 ||
        channels > kMaxChannels) {
      Reply(stream.fd, "error expected: play|capture RATE CHANNELS (4000..192000 Hz, 1..8 channels)");
      return false;
    }
    stream.begun = true;
    stream.playback = kind == "play";
    stream.channels = channels;
    if (stream.playback) {
      card_.BeginPlayback(rate, channels);
    } else {
      card_.BeginCapture(rate, channels);
    }
    Reply(stream.fd, "ok");
    return true;
  }
  // With 2 channels a frame is 4 bytes.
  const size_t frameBytes = 2 * stream.channels;
  if (stream.playback) {
    // For example, 4098 bytes with 2 channels copies 2049 samples but passes 1024 frames, so a
    // trailing partial frame is not played.
    std::vector<int16_t> samples(size / 2);
    std::memcpy(samples.data(), buffer_.data(), samples.size() * 2);
    card_.Played(samples.data(), size / frameBytes);
    return true;
  }
  std::istringstream words(std::string(reinterpret_cast<const char*>(buffer_.data()), size));
  std::string read;
  size_t frames = 0;
  words >> read >> frames;
  // With 8 channels, 16-byte frames allow at most 4096 frames per read. A bad request ends the
  // stream.
  if (read != "read" || frames == 0 || frames * frameBytes > kMaxCardMessage) return false;
  std::vector<uint8_t> out(frames * frameBytes);
  card_.Capture(out.data(), out.size());
  return SendAll(stream.fd, out.data(), out.size());
}

// Setting fd to -1 makes a second End do nothing, and it marks the stream for removal in Run.
void CardServer::End(Stream& stream) {
  if (stream.fd < 0) return;
  if (stream.begun && stream.playback) card_.EndPlayback();
  close(stream.fd);
  stream.fd = -1;
}

}  // namespace kdrv22a_sim
