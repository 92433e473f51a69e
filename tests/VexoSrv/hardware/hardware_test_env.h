// The hardware model on a sandboxed Application over the in-process simulated
// codec: codecs, pins, lines and jacks by index, the simulated registers, the
// register traffic the model sent, and a policy manager that records triggers.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "VexoSrv/core/child_factory.h"
#include "VexoSrv/hardware/codec.h"
#include "VexoSrv/hardware/codecs.h"
#include "VexoSrv/hardware/gpio.h"
#include "VexoSrv/hardware/gpios.h"
#include "VexoSrv/hardware/pins.h"
#include "VexoSrv/policies/policy_mgr.h"
#include "VexoSrv/sensing/jacks.h"
#include "automation/ref.h"
#include "automation/status.h"
#include "tests/VexoSrv/core/application_test_env.h"

namespace vexosrv::testing {

class RecordingPolicyMgr final : public PolicyMgr {
 public:
  automation::Status do_Trigger(ePolicyTriggers trigger, int32_t first, int32_t second) override {
    triggers.push_back({trigger, first, second});
    return automation::S_OK;
  }
  struct Call {
    ePolicyTriggers trigger;
    int32_t first;
    int32_t second;
    bool operator==(const Call&) const = default;
  };
  std::vector<Call> triggers;
};

// The regular children, with the recording policy manager.
class RecordingPolicies final : public ChildFactory {
 public:
  automation::Ref<automation::IDispatch> Make(Child which, const ChildSupplies& supplies) override {
    if (which != Child::kPolicyMgr) return ChildFactory::Make(which, supplies);
    manager = automation::MakeRef<RecordingPolicyMgr>();
    return manager;
  }
  automation::Ref<RecordingPolicyMgr> manager;
};

// One paged register request, decoded; `pageRegister` has the page in bits 8..10.
struct RegisterAccessRecord {
  bool write;
  int codecAddress;  // reads: the codec index; writes: the bus address (0, or 2)
  uint32_t pageRegister;
  uint16_t value;

  bool operator==(const RegisterAccessRecord&) const = default;
};

inline void PrintTo(const RegisterAccessRecord& a, std::ostream* os) {
  *os << (a.write ? "write " : "read ") << a.codecAddress << ":0x" << std::hex << a.pageRegister << "=0x"
      << a.value << std::dec;
}

class HardwareTest : public ApplicationTest {
 protected:
  // An initialised Application on a shipped board. Its jacks hold their identity
  // only: the model's tests start from pins and lines as the codec made them
  // (the jacks' own settings are the sensing and settings tests' business).
  automation::Ref<Application> Start(const std::string& board = "default") {
    UseBoard({.board = board, .jackSettings = false});
    return Launch();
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
    if (model == kCodecModel09 && revision == 0x0203) return Start("default");
    if (model == kCodecModel07 && revision == 0x0102) return Start("model07");
    return StartOnModel(model, revision);
  }

  // A shipped board with a change made before the simulator starts.
  automation::Ref<Application> StartOnChanged(const std::string& name,
                                              const std::function<void(kdrv22a_sim::Board&)>& change) {
    UseBoard({.board = name, .jackSettings = false});
    change(board_);
    simulated_ = std::make_shared<kdrv22a_sim::SimulatedDevice>(board_, 1);
    recorder_ = std::make_shared<RecordingDevice>(simulated_);
    return Launch();
  }

  Codec& CodecAt(size_t index) { return static_cast<Codec&>(*app_->codecs()->at(index)); }
  GPIO& Line(size_t codec, GpioNames name) {
    return static_cast<GPIO&>(*CodecAt(codec).gpios()->at(static_cast<size_t>(name)));
  }
  automation::Ref<IPin> PinAt(int fc, size_t codec = 0) {
    automation::Ref<IPin> pin;
    EXPECT_EQ(CodecAt(codec).pins()->Item(fc, &pin), automation::S_OK);
    return pin;
  }
  automation::Ref<IJack> JackAt(int index) {
    automation::Ref<IJack> jack;
    EXPECT_EQ(app_->jacks()->Item(index, &jack), automation::S_OK);
    return jack;
  }

  // A register as the chip holds it, without the side effects of a read.
  uint16_t Peek(uint32_t pageRegister, int codec = 0) {
    return simulated_->hardware().Codec(codec)->Peek(static_cast<int>((pageRegister >> 8) & 7),
                                                     static_cast<int>(pageRegister & 0xFF));
  }
  int PeekField(uint32_t pageRegister, int lowBit, int highBit, int codec = 0) {
    return (Peek(pageRegister, codec) >> lowBit) & ((1 << (highBit - lowBit + 1)) - 1);
  }
  void Poke(uint32_t pageRegister, uint16_t value, int codec = 0) {
    simulated_->hardware().Codec(codec)->Write(static_cast<int>((pageRegister >> 8) & 7),
                                               static_cast<int>(pageRegister & 0xFF), value);
  }

  std::vector<RegisterAccessRecord> Accesses() const {
    std::vector<RegisterAccessRecord> all;
    for (const driver::PagedRegisterBlock& b : recorder_->PagedRequests()) {
      const uint32_t reg = driver::RegisterNumber(b.registerByte) |
                           (static_cast<uint32_t>(b.flags & driver::kPagedPageMask) << 8);
      all.push_back({b.direction == driver::kPagedWrite, b.codec, reg, b.value});
    }
    return all;
  }
  // Writes other than the vendor unlock, in order.
  std::vector<RegisterAccessRecord> Writes() const {
    std::vector<RegisterAccessRecord> writes;
    for (const RegisterAccessRecord& a : Accesses()) {
      if (a.write && a.pageRegister != 0x70 && a.pageRegister != 0x76) writes.push_back(a);
    }
    return writes;
  }
  // Registers written, in order, restricted to `registers`.
  std::vector<uint32_t> WrittenRegisters(const std::vector<uint32_t>& registers) const {
    std::vector<uint32_t> out;
    for (const RegisterAccessRecord& a : Writes()) {
      for (uint32_t r : registers) {
        if (a.pageRegister == r) out.push_back(r);
      }
    }
    return out;
  }
  void ForgetRequests() { recorder_->sent.clear(); }

  // The paged register requests since `from`, as "r 0:24" and "w 1:66=0000",
  // leaving out the vendor unlock writes that precede every vendor access.
  std::vector<std::string> RegisterTraffic(size_t from = 0) {
    std::vector<std::string> lines;
    const auto blocks = recorder_->PagedRequests();
    for (size_t i = from; i < blocks.size(); ++i) {
      const driver::PagedRegisterBlock& b = blocks[i];
      const int page = driver::PageOf(b.flags);
      const int reg = b.registerByte * 2;
      char text[32];
      if (b.direction == driver::kPagedWrite) {
        if (page == 0 && (reg == 0x70 || reg == 0x76) && b.value == 0x5A5A) continue;
        std::snprintf(text, sizeof text, "w %d:%02X=%04X", page, reg, b.value);
      } else {
        std::snprintf(text, sizeof text, "r %d:%02X", page, reg);
      }
      lines.emplace_back(text);
    }
    return lines;
  }
  size_t PagedCount() { return recorder_->PagedRequests().size(); }

  std::shared_ptr<RecordingPolicies> factory_ = std::make_shared<RecordingPolicies>();
  automation::Ref<Application> app_;

 private:
  automation::Ref<Application> Launch() {
    app_ = MakeApp(factory_);
    EXPECT_EQ(app_->Init(), automation::S_OK);
    Subscribe(*app_);
    return app_;
  }
};

// The pin tests' name for the fixture.
using PinTest = HardwareTest;

}  // namespace vexosrv::testing
