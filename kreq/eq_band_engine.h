// The equalizer's band table held in the program: moved to and from the driver
// and stored under the band keys the server uses ("Settings\EQ\Band1".."Band10",
// per user or in the driver's own tree). SimpleEQ wraps one; the session monitor
// embeds one too, so it knows nothing of automation objects.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "automation/status.h"
#include "driver/command_set.h"
#include "kreq/kreq_context.h"
#include "settings/store.h"

namespace kreq {

class CEQBandEngine {
 public:
  // There are ten band keys, so never more bands than this.
  static constexpr int32_t kMaxBands = 10;
  static constexpr std::chrono::milliseconds kWritePause{6};

  // Runs the driver's device discovery; the table is empty until Init.
  explicit CEQBandEngine(std::shared_ptr<KreqContext> context);
  ~CEQBandEngine();
  CEQBandEngine(const CEQBandEngine&) = delete;
  CEQBandEngine& operator=(const CEQBandEngine&) = delete;

  // Finds the driver's equalizer and its band count, opens the driver's settings
  // tree and makes the table. Without a driver: fails when `devRequired`, else a
  // table of `maxBandsIfNoDev` bands (held to 0..10) that goes nowhere.
  automation::Status Init(bool devRequired, int32_t maxBandsIfNoDev);

  int32_t bandCount() const { return static_cast<int32_t>(table_.size()); }
  int32_t realBandCount() const { return realBandCount_; }
  bool devicePresent() const { return devicePresent_; }
  bool IsBand(int64_t band) const { return band >= 0 && band < bandCount(); }
  // E_FAIL with a text saying that `band` is not in the table.
  automation::Status NoSuchBand(int64_t band) const;
  // The band's record; the caller checks IsBand first.
  const driver::EqBandRecord& band(int32_t index) const { return table_[static_cast<size_t>(index)]; }

  // Each changes one value of one band and propagates it (device, then the one
  // registry value). A band outside the table: E_FAIL, nothing changes. A
  // bandwidth or gain that is NaN, infinite or beyond a 32-bit float: E_INVALIDARG.
  automation::Status SetBandwidth(int32_t band, double value);
  automation::Status SetGain(int32_t band, double value);
  automation::Status SetFrequency(int32_t band, int32_t value);
  automation::Status SetType(int32_t band, int32_t value);

  // Pauses, then sends the whole table (nothing without a device).
  automation::Status WriteToDevice();
  automation::Status LoadFromRegistry(bool global);
  automation::Status SaveToRegistry(bool global);
  automation::Status LoadDefaults();
  automation::Status LoadFromDevice();
  // Sets or clears the bypass bit of every band and sends the table, whatever the
  // device propagation; the registry is not touched.
  void SetBypass(bool on);

  void SetDevicePropagation(bool on) { devicePropagation_ = on; }
  void SetRegistryPropagation(bool on, bool global) {
    registryPropagation_ = on;
    registryGlobal_ = global;
  }

  // The band key of band `index` ("Settings\EQ\Band" index + 1).
  static std::string BandKey(int32_t index);

 private:
  automation::Status AfterChange(int32_t band, const char* name, int32_t stored);
  automation::Status WriteValues(bool global, const std::vector<settings::Store::Write>& writes);
  automation::Status SendWord(uint32_t code, uint32_t* word);
  automation::Status SettingsFailure(const std::string& what);

  std::shared_ptr<KreqContext> context_;
  std::unique_ptr<driver::CInterfaceBrivanorDriver> driver_;
  std::unique_ptr<settings::Store> store_;
  std::vector<driver::EqBandRecord> table_;
  int32_t realBandCount_ = 0;
  bool devicePropagation_ = true;
  bool registryPropagation_ = true;
  bool registryGlobal_ = false;
  bool devicePresent_ = false;
};

}  // namespace kreq
