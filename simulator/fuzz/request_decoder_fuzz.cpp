// libFuzzer target for the simulated driver's request decoder. Each input is
// one request: a selector for the control code, the output capacity, then the
// input bytes. Requests run against one long-lived device, so sequences of
// inputs also explore state (bands, blocks, presets, sense cycles). The device
// must answer every request with a status and never read or write out of
// bounds; a failed request must leave the output buffer untouched.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "driver/command_set.h"
#include "simulator/board.h"
#include "simulator/simulated_device.h"

namespace {

constexpr const char* kBoard = R"({
  "codecs": [ { "model": "kCodecModel09" }, { "model": "kCodecModel07", "dock": true } ],
  "dock": { "supported": true, "docked": true },
  "sense": { "busyReads": 2 },
  "jacks": [
    { "pin": 0, "color": "green", "switch": { "presence": true }, "plugged": "speakers" },
    { "pin": 1, "color": "green", "location": "front", "switch": { "gpio": "gpio0" }, "plugged": "headphone" },
    { "pin": 2, "color": "pink", "location": "front", "switch": { "gpio": "gpio1" },
      "mux": { "gpio": "gpio3", "state": 1 }, "plugged": "mic" },
    { "codec": 1, "pin": 1, "location": "dock", "switch": { "gpio": "gpio0" }, "plugged": "600" }
  ] })";

kdrv22a_sim::SimulatedDevice& Device() {
  static auto* device = [] {
    auto* d = new kdrv22a_sim::SimulatedDevice(kdrv22a_sim::ParseBoard(kBoard), 1);
    d->SetNoise(5, 0.1);
    return d;
  }();
  return *device;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  auto commands = driver::AllCommands();
  uint32_t code = data[0] < 0xF0 ? commands[data[0] % commands.size()].code
                                 : 0x2F2000u + static_cast<uint32_t>(data[1]) * 4u + (data[0] & 3u);
  size_t outCapacity = static_cast<size_t>(data[1]) << 3 | (data[2] & 7);
  if (data[2] & 0x80) outCapacity = size - 3;  // often the caller offers the input's size
  std::vector<uint8_t> in(data + 3, data + size);
  std::vector<uint8_t> out(outCapacity, 0xA5);
  uint32_t returned = 0xFFFFFFFF;
  int status = Device().Transact(code, in, out, &returned);
  if (status != 0) {
    for (uint8_t b : out) {
      if (b != 0xA5) std::abort();  // a failed request changed the caller's buffer
    }
    if (returned != 0) std::abort();
  } else if (returned > out.size()) {
    std::abort();
  }
  return 0;
}
