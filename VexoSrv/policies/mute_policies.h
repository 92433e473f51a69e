#pragma once

#include <cstdint>
#include <memory>

#include "VexoSrv/policies/policy.h"

namespace vexosrv {

// The mute policies never write a register themselves: each sets or clears its
// own reason bit in the affected pins' mute flags, so that reasons of
// different policies and of jack sensing combine (a pin is silent while any is set).

// While headphones are plugged into one of its trigger jacks (configured as
// headphones on the pin, plugged, connected), its affected jacks that hold
// their pins carry `muteHeadphones`.
class PolicyHPMuteSpkrs final : public Policy {
 public:
  explicit PolicyHPMuteSpkrs(std::shared_ptr<PolicyContext> context)
      : Policy(kPolicyHPMuteSpkrs, std::move(context)) {}

 protected:
  automation::Status OnTrigger(const PolicyTrigger& call) override;

 private:
  void UpdateHeadphoneMutes();
};

// While speakers are plugged into any jack, its affected jacks that hold their
// pins carry `muteSpeakers`. Only events of its trigger jacks (and the dock)
// make it look again.
class PolicySpkrMuteSpkrs final : public Policy {
 public:
  explicit PolicySpkrMuteSpkrs(std::shared_ptr<PolicyContext> context)
      : Policy(kPolicySpkrMuteSpkrs, std::move(context)) {}

 protected:
  automation::Status OnTrigger(const PolicyTrigger& call) override;
};

// While something is plugged into one of its trigger jacks, every other one of
// the first ten jacks carries `muteJackInsertPolicy`, whether it holds its pin
// or not and whatever it is configured as.
class PolicyJackInsertMuteSpkrs final : public Policy {
 public:
  explicit PolicyJackInsertMuteSpkrs(std::shared_ptr<PolicyContext> context)
      : Policy(kPolicyJackInsertMuteSpkrs, std::move(context)) {}

 protected:
  automation::Status OnTrigger(const PolicyTrigger& call) override;
};

}  // namespace vexosrv
