// The card's stream socket (DIR.pcm beside the device directory), served on a
// thread of its own. Each connection is one stream of signed 16-bit frames:
//   client: "play RATE CHANNELS" | "capture RATE CHANNELS"     server: "ok" or "error WHY"
//   play:    every further message is frames the card hears
//   capture: "read FRAMES" is answered with that many frames (at most 64 KiB)
// The client keeps the clock. While the simulated driver is stopped every
// stream is closed and new ones are refused, as a card that has gone away.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "simulator/card/simulated_card.h"
#include "simulator/owned_path.h"
#include "simulator/simulated_device.h"

namespace kdrv22a_sim {

inline constexpr size_t kMaxCardMessage = 65536;

class CardServer {
 public:
  CardServer(SimulatedCard& card, const SimulatedDevice& device, std::filesystem::path path);
  ~CardServer();
  CardServer(const CardServer&) = delete;
  CardServer& operator=(const CardServer&) = delete;

  // Listens and starts serving; an empty string or the error.
  std::string Start();

 private:
  struct Stream {
    int fd = -1;
    bool begun = false;
    bool playback = false;
    uint32_t channels = 0;
  };
  void Run();
  // False when the stream has ended.
  bool Serve(Stream& stream);
  void End(Stream& stream);

  SimulatedCard& card_;
  const SimulatedDevice& device_;
  std::filesystem::path path_;
  int listener_ = -1;
  OwnedPath owned_;
  uid_t user_;
  std::atomic<bool> quit_{false};
  std::vector<Stream> streams_;
  std::vector<uint8_t> buffer_;
  std::thread thread_;
};

}  // namespace kdrv22a_sim
