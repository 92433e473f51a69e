#pragma once

#include <cstdint>
#include <memory>

#include "VexoSrv/policies/policy.h"
#include "VexoSrv/policies/policy_jacks.h"

namespace vexosrv {

// Keeps one active recording input: of the plugged, connected jacks configured
// as microphone or line input, the one with the highest lPriority is routed
// and unmuted, every other input jack is muted. A newcomer takes over unless
// the active one has the higher priority (on equal priority the newcomer
// wins). Its jack sets are stored only: every jack event reaches the rule.
class PolicyMicInsertSelect final : public Policy {
 public:
  explicit PolicyMicInsertSelect(std::shared_ptr<PolicyContext> context)
      : Policy(kPolicyMicInsertSelect, std::move(context)) {}

  // The active jack index (-1 for none) and the priority it had when chosen.
  int16_t activeInput() const { return activeInput_; }
  int32_t activePriority() const { return activePriority_; }

 protected:
  automation::Status OnTrigger(const PolicyTrigger& call) override;

 private:
  void Handle(const PolicyTrigger& call);
  void InitialSelection(const PolicyJacks& jacks);
  void InputAdded(const PolicyJacks& jacks, int32_t k);
  void InputRemoved(const PolicyJacks& jacks, int32_t k);
  void Docked(const PolicyJacks& jacks);
  void Undocked(const PolicyJacks& jacks);
  void MuteInput(const PolicyJacks& jacks, int32_t j);
  void SetActiveInput(const PolicyJacks& jacks, int32_t j);
  // The first candidate of strictly highest priority, searching from -1; -1 for none.
  static int32_t FindBest(const PolicyJacks& jacks);

  int16_t activeInput_ = -1;
  int32_t activePriority_ = -1;
  // Set while a trigger is handled: the pin changes this policy makes fire
  // triggers of their own, which it ignores.
  bool busy_ = false;
};

// When a jack of its trigger set is reconfigured (to anything), every other
// jack whose pin is configured as an input is switched to "nothing". Each such
// change fires a configuration trigger of its own, which reaches this policy
// again before the scan goes on.
class PolicyOnly1Input final : public Policy {
 public:
  explicit PolicyOnly1Input(std::shared_ptr<PolicyContext> context)
      : Policy(kPolicyOnly1Input, std::move(context)) {}

 protected:
  automation::Status OnTrigger(const PolicyTrigger& call) override;
};

}  // namespace vexosrv
