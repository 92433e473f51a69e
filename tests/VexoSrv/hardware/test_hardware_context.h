// A small owner for the hardware model without an Application: registers of the
// in-process simulated codec, settings in memory, and the policy triggers and
// alerts it was asked for.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "VexoSrv/hardware/hardware_context.h"
#include "VexoSrv/hardware/register_access.h"
#include "automation/collection.h"
#include "driver/interface_brivanor_driver.h"
#include "simulator/simulated_device.h"

namespace vexosrv::testing {

// `Base` is HardwareContext or a context that extends it; a subsystem's test
// context adds its own members on top (tests/VexoSrv/sensing/test_sensing_context.h).
template <class Base>
class TestHardwareContextOf : public Base, public RegisterAccess::Link {
 public:
  explicit TestHardwareContextOf(std::shared_ptr<kdrv22a_sim::SimulatedDevice> device)
      : driver_(std::move(device), ""), registers_(*this, &driver_) {}

  // --- HardwareContext ---
  bool HasOwner() const override { return true; }
  uint16_t ReadField(int codecIndex, uint32_t pageRegister, int lowBit, int highBit) override {
    return registers_.MaskedRead(static_cast<uint32_t>(codecIndex), pageRegister, lowBit, highBit);
  }
  void WriteField(int codecIndex, uint32_t pageRegister, uint32_t value, int lowBit, int highBit) override {
    registers_.MaskedWrite(static_cast<uint32_t>(codecIndex), pageRegister, static_cast<uint16_t>(value), lowBit,
                           highBit, true);
  }
  int ReadBiosWord(uint16_t* word) override { return registers_.ReadBiosWord(word); }
  automation::Ref<ICodec> CodecByIndex(int codecIndex) override {
    if (codecIndex < 0 || static_cast<size_t>(codecIndex) >= codecs.size()) return {};
    return codecs[static_cast<size_t>(codecIndex)];
  }
  automation::Ref<IJacks> Jacks() override { return jacks; }
  int JackKeyNumber(int position) override { return position; }
  int32_t ReadSetting(RegistrySelect, std::string_view key, std::string_view name, bool* missing) override {
    const auto found = settings.find({std::string(key), std::string(name)});
    if (missing != nullptr) *missing = found == settings.end();
    return found == settings.end() ? -1 : found->second;
  }
  int32_t WriteSetting(RegistrySelect, std::string_view key, std::string_view name, int32_t value) override {
    settings[{std::string(key), std::string(name)}] = value;
    return 0;
  }
  automation::Status TriggerPolicy(ePolicyTriggers trigger, int32_t first, int32_t second) override {
    triggers.emplace_back(trigger, first, second);
    return automation::S_OK;
  }
  bool DigitalModel() override { return true; }
  void SendAlert(eAlertType type, int32_t subType, int32_t flags) override {
    alerts.emplace_back(type, subType, flags);
  }

  // --- RegisterAccess::Link ---
  int Unreachable(uint32_t) const override { return 0; }
  void Record(LogID, int32_t, int32_t, int32_t, int32_t) override {}

  // The owner's codecs. Each codec holds this context: clear the list to let them go.
  std::vector<automation::Ref<ICodec>> codecs;
  automation::Ref<automation::Collection<IJacks, IJack>> jacks =
      automation::MakeRef<automation::Collection<IJacks, IJack>>();
  std::map<std::pair<std::string, std::string>, int32_t> settings;
  std::vector<std::tuple<ePolicyTriggers, int32_t, int32_t>> triggers;
  std::vector<std::tuple<eAlertType, int32_t, int32_t>> alerts;

 private:
  driver::CInterfaceBrivanorDriver driver_;
  RegisterAccess registers_;
};

using TestHardwareContext = TestHardwareContextOf<HardwareContext>;

}  // namespace vexosrv::testing
