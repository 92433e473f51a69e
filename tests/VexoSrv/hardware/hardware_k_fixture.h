// The hardware model on a sandboxed Application: codecs and lines by index,
// the simulated registers, and the register traffic the model sent.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "VexoSrv/hardware/codec.h"
#include "VexoSrv/hardware/codecs.h"
#include "VexoSrv/hardware/gpio.h"
#include "VexoSrv/hardware/gpios.h"
#include "automation/status.h"
#include "tests/VexoSrv/core/application_test_env.h"

namespace vexosrv::testing {

// One paged register request, decoded; `pageRegister` has the page in bits 8..10.
struct RegisterAccess {
  bool write;
  int codecAddress;  // reads: the codec index; writes: the bus address (0, or 2)
  uint32_t pageRegister;
  uint16_t value;

  bool operator==(const RegisterAccess&) const = default;
};

inline void PrintTo(const RegisterAccess& a, std::ostream* os) {
  *os << (a.write ? "write " : "read ") << a.codecAddress << ":0x" << std::hex << a.pageRegister << "=0x"
      << a.value << std::dec;
}

class HardwareTest : public ApplicationTest {
 protected:
  automation::Ref<Application> StartOn(const std::string& board) {
    UseBoard({.board = board});
    app_ = InitApp();
    return app_;
  }

  // The default board with its codec changed to another model and revision.
  automation::Ref<Application> StartOnModel(AC97CodecID model, uint16_t revision) {
    return StartOnChanged("default", [&](kdrv22a_sim::Board& board) {
      board.codecs.at(0).chipId = static_cast<uint16_t>(model);
      board.codecs.at(0).revisionCode = revision;
    });
  }

  // A shipped board when one carries this codec, else the default board changed.
  automation::Ref<Application> StartOnModelOrBoard(AC97CodecID model, uint16_t revision) {
    if (model == kCodecModel09 && revision == 0x0203) return StartOn("default");
    if (model == kCodecModel07 && revision == 0x0102) return StartOn("model07");
    return StartOnModel(model, revision);
  }

  // A shipped board with a change made before the simulator starts.
  automation::Ref<Application> StartOnChanged(const std::string& name,
                                              const std::function<void(kdrv22a_sim::Board&)>& change) {
    UseBoard({.board = name});
    change(board_);
    simulated_ = std::make_shared<kdrv22a_sim::SimulatedDevice>(board_, 1);
    recorder_ = std::make_shared<RecordingDevice>(simulated_);
    app_ = InitApp();
    return app_;
  }

  Codec& CodecAt(size_t index) { return static_cast<Codec&>(*app_->codecs()->at(index)); }
  GPIO& Line(size_t codec, GpioNames name) {
    return static_cast<GPIO&>(*CodecAt(codec).gpios()->at(static_cast<size_t>(name)));
  }

  // The simulated register, without the side effects of a read.
  uint16_t Peek(int codec, uint32_t pageRegister) {
    return simulated_->hardware().Codec(codec)->Peek(static_cast<int>((pageRegister >> 8) & 7),
                                                     static_cast<int>(pageRegister & 0xFF));
  }
  void Poke(int codec, uint32_t pageRegister, uint16_t value) {
    simulated_->hardware().Codec(codec)->Write(static_cast<int>((pageRegister >> 8) & 7),
                                               static_cast<int>(pageRegister & 0xFF), value);
  }

  std::vector<RegisterAccess> Accesses() const {
    std::vector<RegisterAccess> all;
    for (const driver::PagedRegisterBlock& b : recorder_->PagedRequests()) {
      const uint32_t reg = driver::RegisterNumber(b.registerByte) |
                           (static_cast<uint32_t>(b.flags & driver::kPagedPageMask) << 8);
      all.push_back({b.direction == driver::kPagedWrite, b.codec, reg, b.value});
    }
    return all;
  }
  // Writes other than the vendor unlock, in order.
  std::vector<RegisterAccess> Writes() const {
    std::vector<RegisterAccess> writes;
    for (const RegisterAccess& a : Accesses()) {
      if (a.write && a.pageRegister != 0x70 && a.pageRegister != 0x76) writes.push_back(a);
    }
    return writes;
  }
  // Registers written, in order, restricted to `registers`.
  std::vector<uint32_t> WrittenRegisters(const std::vector<uint32_t>& registers) const {
    std::vector<uint32_t> out;
    for (const RegisterAccess& a : Writes()) {
      for (uint32_t r : registers) {
        if (a.pageRegister == r) out.push_back(r);
      }
    }
    return out;
  }
  void ForgetRequests() { recorder_->sent.clear(); }

  automation::Ref<Application> app_;
};

}  // namespace vexosrv::testing
