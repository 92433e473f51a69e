#pragma once

#include <cstdint>
#include <memory>

#include "VexoSrv/policies/policy.h"
#include "automation/ref.h"

namespace vexosrv {

// Looks after one jack that serves either headphones or speakers: the first
// jack wired straight to its pin (DaisyChain dcSerialDirectToPin) is set to
// headphones while something is plugged into it and to speakers otherwise.
// It also owns the first codec's external centre/LFE swap: the swap a client
// asks for reaches the hardware only while the LFE position is in use on an
// external jack, and is taken off the hardware otherwise.
class PolicyMRPC final : public Policy {
 public:
  // The LFE position in use on an external jack.
  static constexpr uint32_t kMatchMask = 0x14000000u;

  explicit PolicyMRPC(std::shared_ptr<PolicyContext> context) : Policy(kPolicyMRPC, std::move(context)) {}

  IJack* jack() const { return jack_.get(); }
  int32_t storedSwap() const { return storedSwap_; }

 protected:
  automation::Status OnTrigger(const PolicyTrigger& call) override;

 private:
  automation::Status Handle(const PolicyTrigger& call);
  automation::Status FindItsJack();
  automation::Status ApplyToJackAndCodec();
  // Whether the LFE position is external now; false when the word cannot be read.
  bool LfeExternal();

  automation::Ref<IJack> jack_;
  int32_t storedSwap_ = 0;
};

}  // namespace vexosrv
