#pragma once

#include <cstdint>

#include "VexoSrv/VexoSrv_interfaces.h"
#include "VexoSrv/policies/policy_context.h"
#include "automation/ref.h"

namespace vexosrv {

// The board's jacks as a policy reads them: through the collection's and each
// jack's and pin's automation members, so that a failing read only skips the
// jack concerned.
class PolicyJacks {
 public:
  explicit PolicyJacks(PolicyContext* context);

  // Whether the collection could be read and holds at least one jack.
  bool usable() const { return count_ > 0; }
  int32_t count() const { return count_; }
  // Jack `index`, or null when there is none or it cannot be fetched.
  automation::Ref<IJack> Jack(int32_t index) const;
  // The pin of jack `index`, or null.
  automation::Ref<IPin> Pin(int32_t index) const;

 private:
  automation::Ref<IJacks> jacks_;
  int32_t count_ = 0;
};

// Facts about one jack; a failing read answers false.
bool PinConfiguredAs(IJack& jack, JackSense configuration);
bool JackConfiguredAsInput(IJack& jack);
bool IsInputConfiguration(JackSense configuration);
// Its plug switch reads `kSomethingPluggedIn`; with `orNoSwitch`, a jack without
// a switch (`kNoJackSenseGpio`) counts as plugged too.
bool SomethingPluggedIn(IJack& jack, bool orNoSwitch);
bool ConnectedNormally(IJack& jack);
bool IsLiveJack(IJack& jack);

}  // namespace vexosrv
