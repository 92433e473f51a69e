// An application's shared state: its driver channel, its settings store (with the
// driver's own tree once Init found it) and the driver's version. The application
// owns it; the bands, the equalizer and the settings object an application handle
// was given to share it, so none of them keeps the application object alive.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "VexoCtrl/VexoCtrl_interfaces.h"
#include "automation/status.h"
#include "driver/command_set.h"
#include "kreq/kreq_context.h"
#include "settings/store.h"

namespace vexoctrl {

class ApplicationCore {
 public:
  // Runs the driver's device discovery.
  explicit ApplicationCore(kreq::KreqContext& context);
  ~ApplicationCore();

  // Names the driver's settings tree in the store and creates its "Settings\EQ";
  // false when the driver names none.
  bool OpenDriverKey();
  // The driver's answer to a one-word request; none when it fails.
  std::optional<uint32_t> AskWord(uint32_t code);

  // Sends one band record; false when the driver does not take it.
  bool SendBand(const driver::EqBandRecord& record);
  // The driver's copy of the band `record` addresses; none when the request fails
  // or the reply is not one whole record.
  std::optional<driver::EqBandRecord> FetchBand(const driver::EqBandRecord& record);

  // A value of at most four bytes in the tree `location` picks: true when written
  // or read. A read fills `*data` only when it succeeds.
  bool SetValue(RegistrySelect location, const std::string& key, const std::string& name, int32_t type,
                int32_t data, int32_t size);
  bool GetValue(RegistrySelect location, const std::string& key, const std::string& name, int32_t type,
                int32_t* data, int32_t size);

  uint32_t driverVersion = 0;

 private:
  std::unique_ptr<driver::CInterfaceBrivanorDriver> driver_;
  settings::Store store_;
};

}  // namespace vexoctrl
