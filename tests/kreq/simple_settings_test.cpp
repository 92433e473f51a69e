// SimpleSPDIF restores the user's digital output choice (or the driver tree's)
// and writes only when it differs; SimpleCfg reads and writes single values per
// user or in the driver's tree.
#include "driver/command_set.h"
#include "kreq/driver_settings.h"
#include "kreq/simple_settings.h"
#include "kreq/system_status.h"
#include "tests/kreq/kreq_test_context.h"

namespace kreq::testing {
namespace {

using automation::Ref;

class SimpleSettingsTest : public KreqTest {
 protected:
  void StoreChoice(int32_t select, uint8_t enabled, int32_t rate) {
    auto store = Look();
    ASSERT_EQ(store->SetValues(select, {{"Settings", "CPL_SpdifTransmitterEnabledByUser", settings::Value::Bytes({enabled})},
                                        {"Settings", "CPL_FixedDigitalOutRate", settings::Value::Number(rate)}}),
              0);
  }
};

TEST_F(SimpleSettingsTest, SpdifRestoresTheUsersChoiceOnlyWhenItDiffers) {
  Ref<SimpleSPDIF> spdif = automation::MakeRef<SimpleSPDIF>(context_);
  ASSERT_EQ(spdif->Init(), automation::S_OK);
  // Neither the user nor the driver tree holds a choice.
  EXPECT_EQ(spdif->RestoreUserSettings(), SystemErrorStatus(kErrorFileNotFound));

  StoreChoice(settings::kSelectDriver, 1, 44100);
  EXPECT_EQ(spdif->RestoreUserSettings(), automation::S_OK);
  EXPECT_EQ(simulated_->dsp().digital.spdifEnabled, 1u);
  EXPECT_EQ(simulated_->dsp().digital.sampleRateHz, 44100u);

  StoreChoice(settings::kSelectUser, 0, 48000);
  const size_t sets = device_->Count(driver::IOCTL_SET_DIGITAL_SETTINGS);
  EXPECT_EQ(spdif->RestoreUserSettings(), automation::S_OK);
  EXPECT_EQ(simulated_->dsp().digital.spdifEnabled, 0u);
  EXPECT_EQ(simulated_->dsp().digital.sampleRateHz, 48000u);
  EXPECT_EQ(spdif->RestoreUserSettings(), automation::S_OK);  // the same again: nothing sent
  EXPECT_EQ(device_->Count(driver::IOCTL_SET_DIGITAL_SETTINGS), sets + 1);
}

TEST_F(SimpleSettingsTest, SpdifWithoutADriverOrTransmitterIsNotReady) {
  UseDriver({4012, 10, 10, false});
  EXPECT_EQ(automation::MakeRef<SimpleSPDIF>(context_)->Init(), kNotReady);
  UseNoDriver();
  EXPECT_EQ(automation::MakeRef<SimpleSPDIF>(context_)->Init(), kNotReady);
}

TEST_F(SimpleSettingsTest, CfgReadsAndWritesOneValuePerScope) {
  Ref<SimpleCfg> cfg = automation::MakeRef<SimpleCfg>(context_);
  int32_t hres = 1;
  int32_t type = -1;
  int32_t data = -1;
  // The global scope needs the driver's tree from Init.
  EXPECT_EQ(cfg->GetValue(1, "Settings", "X", &type, &data, 4, &hres), automation::E_INVALIDARG);
  ASSERT_EQ(cfg->Init(1, &hres), automation::S_OK);

  ASSERT_EQ(cfg->SetValue(0, "Settings\\Mine", "Level", settings::kTypeNumber, 0x12345678, 4, &hres), automation::S_OK);
  EXPECT_EQ(cfg->GetValue(0, "Settings\\Mine", "Level", &type, &data, 4, &hres), automation::S_OK);
  EXPECT_EQ(type, settings::kTypeNumber);
  EXPECT_EQ(data, 0x12345678);
  // Two bytes stored, two read; four stored do not fit two.
  ASSERT_EQ(cfg->SetValue(1, "Settings", "Short", settings::kTypeBytes, 0x0000BEEF, 2, &hres), automation::S_OK);
  type = -1;
  EXPECT_EQ(cfg->GetValue(1, "Settings", "Short", &type, &data, 2, &hres), automation::S_OK);
  EXPECT_EQ(data, 0xBEEF);
  EXPECT_EQ(type, -1);  // the global scope gives no type
  EXPECT_EQ(cfg->GetValue(0, "Settings\\Mine", "Level", &type, &data, 2, &hres), SystemErrorStatus(234));
  EXPECT_EQ(cfg->GetValue(0, "Settings\\Mine", "Missing", &type, &data, 4, &hres), SystemErrorStatus(kErrorFileNotFound));
  EXPECT_EQ(hres, SystemErrorStatus(kErrorFileNotFound));
  EXPECT_EQ(cfg->SetValue(0, "Settings", "Big", 4, 1, 5, &hres), automation::E_INVALIDARG);  // more than 32 bits
}

}  // namespace
}  // namespace kreq::testing
