// Pins of a sandboxed Application on the in-process simulated codec, with a
// policy manager that records its triggers.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "VexoSrv/core/child_factory.h"
#include "VexoSrv/hardware/codecs.h"
#include "VexoSrv/policies/policy_mgr.h"
#include "VexoSrv/sensing/jacks.h"
#include "automation/ref.h"
#include "automation/status.h"
#include "simulator/codec_chip.h"
#include "tests/VexoSrv/core/application_test_env.h"

namespace vexosrv::testing {

// Replaces the policy manager with one that keeps every Trigger call, with both arguments, and
// always succeeds; the defaulted == lets tests compare whole call lists.
class RecordingPolicyMgr final : public PolicyMgr {
 public:
  automation::Status Trigger(ePolicyTriggers trigger, int32_t first, int32_t second) override {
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

// Factory given to the Application so that its policy manager is the recording one. `manager`
// keeps a reference to it for tests, and each MakePolicyMgr call replaces it.
class RecordingPolicies final : public ChildFactory {
 public:
  automation::Ref<PolicyMgr> MakePolicyMgr() override {
    manager = automation::MakeRef<RecordingPolicyMgr>();
    return manager;
  }
  automation::Ref<RecordingPolicyMgr> manager;
};

class PinTest : public ApplicationTest {
 protected:
  // Selects the simulated board, then builds and initialises the Application with the recording
  // factory; a failed Init stops only this helper, not the calling test.
  void Start(const std::string& board = "default") {
    UseBoard({.board = board});
    app_ = MakeApp(factory_);
    ASSERT_EQ(app_->Init(), automation::S_OK);
  }

  automation::Ref<ICodec> CodecAt(int index) {
    automation::Ref<ICodec> codec;
    EXPECT_EQ(app_->codecs()->Item(index, &codec), automation::S_OK);
    return codec;
  }

  automation::Ref<IPin> PinAt(int fc, int codec = 0) {
    automation::Ref<IPins> pins;
    EXPECT_EQ(CodecAt(codec)->get_Pins(&pins), automation::S_OK);
    automation::Ref<IPin> pin;
    // The function code is used directly as the item index in the codec's pins collection.
    EXPECT_EQ(pins->Item(fc, &pin), automation::S_OK);
    return pin;
  }

  automation::Ref<IJack> JackAt(int index) {
    automation::Ref<IJack> jack;
    EXPECT_EQ(app_->jacks()->Item(index, &jack), automation::S_OK);
    return jack;
  }

  automation::Ref<IGPIO> GpioAt(int line, int codec = 0) {
    automation::Ref<IGPIOs> gpios;
    EXPECT_EQ(CodecAt(codec)->get_GPIOs(&gpios), automation::S_OK);
    automation::Ref<IGPIO> gpio;
    EXPECT_EQ(gpios->Item(line, &gpio), automation::S_OK);
    return gpio;
  }

  // A register as the chip holds it, without side effects.
  uint16_t Peek(int pageRegister, int codec = 0) {
    // The page sits in the high byte and the register in the low byte: 0x166 reads page 1,
    // register 0x66.
    return simulated_->hardware().Codec(codec)->Peek(pageRegister >> 8, pageRegister & 0xFF);
  }
  int PeekField(int pageRegister, int lowBit, int highBit, int codec = 0) {
    // For example, bits 8..10 shift right by 8 and mask with (1 << 3) - 1 = 7.
    return (Peek(pageRegister, codec) >> lowBit) & ((1 << (highBit - lowBit + 1)) - 1);
  }

  // The paged register requests since `from`, as "r 0:24" and "w 1:66=0000",
  // leaving out the vendor unlock writes that precede every vendor access.
  std::vector<std::string> RegisterTraffic(size_t from = 0) {
    std::vector<std::string> lines;
    const auto blocks = recorder_->PagedRequests();
    for (size_t i = from; i < blocks.size(); ++i) {
      const driver::PagedRegisterBlock& b = blocks[i];
      const int page = driver::PageOf(b.flags);
      // The block holds a register byte that is doubled back into the register address used in the
      // traces, so registerByte 0x12 shows as 24.
      const int reg = b.registerByte * 2;
      char text[32];
      if (b.direction == driver::kPagedWrite) {
        // The unlock writes are 0x5A5A written to page 0 registers 0x70 or 0x76, and they are left
        // out of the trace.
        if (page == 0 && (reg == 0x70 || reg == 0x76) && b.value == 0x5A5A) continue;
        std::snprintf(text, sizeof text, "w %d:%02X=%04X", page, reg, b.value);
      } else {
        std::snprintf(text, sizeof text, "r %d:%02X", page, reg);
      }
      lines.emplace_back(text);
    }
    return lines;
  }
  // Tests take this count before an action to pass it as `from`, or compare it afterwards to show
  // that no request was issued.
  size_t PagedCount() { return recorder_->PagedRequests().size(); }

  // One factory serves every Start in a test, so `factory_->manager` always points to the manager
  // of the newest Application.
  std::shared_ptr<RecordingPolicies> factory_ = std::make_shared<RecordingPolicies>();
  automation::Ref<Application> app_;
};

}  // namespace vexosrv::testing
