// The simulated codec driver as a device: decodes each control request, runs
// it against the hardware model and the driver's DSP state, and answers like
// the driver would. Malformed requests (unknown code, wrong sizes, a codec out
// of range, a self-sized block whose length disagrees with the message) get
// EINVAL and change nothing. While stopped every request fails with EIO, as
// with a driver that has gone away.
//
// Thread-safe: the socket server and the control channel share one device.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "driver/device_backend.h"
#include "simulator/board.h"
#include "simulator/clock.h"
#include "simulator/dsp_state.h"
#include "simulator/simulated_hardware.h"

namespace kdrv22a_sim {

struct RequestLogEntry {
  std::chrono::system_clock::time_point time;
  uint32_t code = 0;
  int status = 0;
  std::string summary;
};

class SimulatedDevice : public driver::DeviceBackend {
 public:
  explicit SimulatedDevice(Board board, uint32_t seed = 1,
                           std::shared_ptr<const Clock> clock = std::make_shared<SystemClock>());

  int Transact(uint32_t code, std::span<const uint8_t> in, std::span<uint8_t> out,
               uint32_t* bytesReturned) override;

  // Controls.
  bool Plug(int jack, const PluggedDevice& device);
  bool SetDocked(bool docked);
  void Stop();
  void Resume();
  bool Stopped() const;
  void SetNoise(double percent, double invalidShare);
  void SetBusyReads(int reads);
  void SetInputLevel(float db);
  std::string DumpRegisters() const;
  std::string DumpDsp() const;
  // One line per jack: its index from 0, name, settings key, wiring and plug.
  std::string DescribeJacks() const;
  std::vector<RequestLogEntry> RecentRequests(size_t count) const;

  // Direct access for in-process tests; not to be used while a server runs.
  SimulatedHardware& hardware() { return hardware_; }
  DspState& dsp() { return dsp_; }
  const Board& board() const { return hardware_.board(); }

 private:
  int Decode(uint32_t code, std::span<const uint8_t> in, size_t outCapacity,
             std::vector<uint8_t>* answer, std::string* summary);
  int PagedRegister(bool write, std::span<const uint8_t> in, std::vector<uint8_t>* answer,
                    std::string* summary);
  void Log(uint32_t code, int status, std::string summary);

  mutable std::mutex mutex_;
  SimulatedHardware hardware_;
  DspState dsp_;
  std::shared_ptr<const Clock> clock_;
  bool stopped_ = false;
  std::deque<RequestLogEntry> log_;
};

}  // namespace kdrv22a_sim
