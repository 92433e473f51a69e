#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

#include "automation/dispatch_object.h"
#include "automation/ref.h"

namespace settings {
class Store;
}

namespace vexosrv {

class EngineContext;

// The Application's children, in creation order. The preset manager is made
// later in Init than the others, once the managers it walks exist.
enum class Child : uint8_t {
  kCodecs,
  kEQ,
  kBassMgr,
  kMonitor,
  kOsc,
  kWaveIn,
  kWaveOut,
  kVexoSrvCP,
  kSPDIF,
  kBrvRegistry,
  kMSMixer,
  kEventLog,
  kJacks,
  kDeviceConfig,
  kPolicyMgr,
  kJSOsc,
  kJackSenseMgr,
  kPresetMgr,
};
inline constexpr size_t kChildCount = 18;

// What a child may be built on.
struct ChildSupplies {
  std::shared_ptr<EngineContext> context;
  std::shared_ptr<settings::Store> store;
};

struct ChildRow {
  Child which;
  std::string_view name;
  // The description of DISP_E_EXCEPTION when Init cannot make the child.
  const char* creationError;
  automation::Ref<automation::IDispatch> (*make)(const ChildSupplies& supplies);
};

// One row per child, in Child order.
std::span<const ChildRow> ChildTable();
const ChildRow& ChildInfo(Child which);

}  // namespace vexosrv
