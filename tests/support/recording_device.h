// A device in front of the in-process simulated codec that keeps a copy of every
// request it passes on, and can cut the next replies of one request short.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "driver/command_set.h"
#include "driver/device_backend.h"
#include "simulator/simulated_device.h"

namespace test_support {

// One request as the device received it.
struct SentRequest {
  uint32_t code;
  std::vector<uint8_t> in;
};

class RecordingDevice final : public driver::DeviceBackend {
 public:
  explicit RecordingDevice(std::shared_ptr<kdrv22a_sim::SimulatedDevice> device) : device_(std::move(device)) {}
  int Transact(uint32_t code, std::span<const uint8_t> in, std::span<uint8_t> out, uint32_t* bytes) override {
    sent.push_back({code, std::vector<uint8_t>(in.begin(), in.end())});
    const int result = device_->Transact(code, in, out, bytes);
    if (code == shortReplyCode && result == 0 && *bytes > shortReplyBytes) *bytes = shortReplyBytes;
    return result;
  }
  size_t Count(uint32_t code) const {
    return static_cast<size_t>(
        std::count_if(sent.begin(), sent.end(), [&](const SentRequest& r) { return r.code == code; }));
  }
  // The paged register requests, decoded.
  std::vector<driver::PagedRegisterBlock> PagedRequests() const {
    std::vector<driver::PagedRegisterBlock> blocks;
    for (const SentRequest& r : sent) {
      if (r.code == driver::IOCTL_READ_PAGED_REGISTER || r.code == driver::IOCTL_WRITE_PAGED_REGISTER) {
        blocks.push_back(*driver::ParsePagedRegister(r.in));
      }
    }
    return blocks;
  }

  std::vector<SentRequest> sent;
  // Replies to this request code report at most this many bytes (0: none cut).
  uint32_t shortReplyCode = 0;
  uint32_t shortReplyBytes = 0;

 private:
  std::shared_ptr<kdrv22a_sim::SimulatedDevice> device_;
};

}  // namespace test_support
