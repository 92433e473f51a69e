#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "VexoSrv/policies/policy.h"

namespace vexosrv {

// The two policies that apply presets of the owner (the Application) when the
// speaker setup the jacks form changes. Every row of a table whose mask and
// value match the speaker-configuration word is loaded, in table order, so a
// later match overrides what an earlier one set.

// Bass management from a fixed table; while the system is in configuration
// mode it holds the "Bypass" preset.
class PolicyDefaultBassMgmt final : public Policy {
 public:
  struct Row {
    uint32_t mask;
    uint32_t value;
    const char* preset;
  };
  static const std::array<Row, 5> kTable;

  explicit PolicyDefaultBassMgmt(std::shared_ptr<PolicyContext> context)
      : Policy(kPolicyDefaultBassMgmt, std::move(context)) {}

  bool enabled() const { return enabled_; }

 protected:
  automation::Status OnTrigger(const PolicyTrigger& call) override;

 private:
  automation::Status ChooseByConfiguration();
  automation::Status LoadBypass();

  bool enabled_ = false;
};

// The same from a table the installation stores under "Presets\Application"
// in the machine tree, read once when the policy is made.
class PolicyConfigurator final : public Policy {
 public:
  // The table holds this many rows; a larger stored count reads only these.
  static constexpr int32_t kMaxRows = 16;
  // A stored preset name longer than this counts as absent.
  static constexpr int32_t kMaxNameBytes = 64;

  struct Row {
    std::optional<std::string> preset;
    uint32_t mask = 0xFFFFFFFFu;
    uint32_t value = 0xFFFFFFFFu;
  };

  explicit PolicyConfigurator(std::shared_ptr<PolicyContext> context);

  size_t rowCount() const { return count_; }
  const Row& row(size_t index) const { return rows_.at(index); }

 protected:
  automation::Status OnTrigger(const PolicyTrigger& call) override;

 private:
  void ReadTable();
  void CheckDeviceConfig();

  std::array<Row, kMaxRows> rows_{};
  size_t count_ = 0;
};

}  // namespace vexosrv
