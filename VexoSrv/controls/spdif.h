#pragma once

#include <cstdint>
#include <memory>

#include "VexoSrv/VexoSrv_defaults.h"
#include "VexoSrv/controls/controls_context.h"
#include "automation/object.h"
#include "driver/command_set.h"

namespace vexosrv {

// The S/PDIF transmitter: whether it is on and the fixed digital output rate.
// The driver holds the live values (every member asks it afresh); the user's
// choices are kept under "Settings" and given back to the driver by
// RestoreUserSettings.
//
// When the driver cannot be asked, the getters answer 0 with kDriverBlockFailed
// and the puts send nothing (a block of which one field is unknown would
// overwrite it) but still keep the user's choice; a put the driver refuses
// answers kDriverBlockFailed.
class SPDIF final : public automation::Object<ISPDIFDefaults> {
 public:
  explicit SPDIF(std::shared_ptr<ControlsContext> context) : context_(std::move(context)) {}

  static constexpr const char* kSettingsKey = "Settings";
  static constexpr const char* kEnabledValue = "CPL_SpdifTransmitterEnabledByUser";
  static constexpr const char* kRateValue = "CPL_FixedDigitalOutRate";

 protected:
  automation::Status do_RestoreUserSettings() override;
  automation::Status do_get_dwClockRateHertz(uint32_t* value) override;
  automation::Status do_put_dwClockRateHertz(uint32_t value) override;
  automation::Status do_get_bEnable(int32_t* value) override;
  automation::Status do_put_bEnable(int32_t value) override;

 private:
  bool Fetch(driver::DigitalSettings* block);
  bool Send(const driver::DigitalSettings& block);
  // Takes the driver's block, changes one field when it differs, sends it and
  // keeps the user's choice with `remember`.
  template <class Field, class Remember>
  automation::Status Put(Field field, uint32_t value, Remember remember);

  std::shared_ptr<ControlsContext> context_;
};

}  // namespace vexosrv
