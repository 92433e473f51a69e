/*
 * Tests the SPDIF control against the simulated driver. Puts of the clock rate and the enable
 * reach the driver's digital settings and are saved in the user tree, and a put that matches what
 * the driver holds sends and saves nothing. RestoreUserSettings sends one digital-settings request
 * only when a stored value differs from the driver. With the driver stopped, gets fail and zero
 * their outputs, and puts fail but still save the choice, which a restore applies once the driver
 * resumes.
 */
#include <cstdint>
#include <optional>

#include "tests/VexoSrv/controls/controls_test_env.h"

namespace vexosrv::testing {
namespace {

using automation::kDriverBlockFailed;
using automation::S_OK;
using driver::IOCTL_SET_DIGITAL_SETTINGS;

class SPDIFTest : public ControlsTest {
 protected:
  // The one byte kept for the transmitter, or nothing.
  std::optional<uint8_t> StoredEnable() {
    // Reads back through a new Store over the sandbox locations rather than through store_; any
    // value that is not exactly one byte counts as absent.
    settings::Store fresh(sandbox_.Locations(false));
    const auto value = fresh.userTree().ReadValue("Software\\Brivanor\\Settings", SPDIF::kEnabledValue, false);
    if (!value || value->data.size() != 1) return std::nullopt;
    return value->data[0];
  }
  void StoreEnable(uint8_t value) {
    ASSERT_EQ(store_->SetValue(kRegUser, SPDIF::kSettingsKey, SPDIF::kEnabledValue, settings::kTypeBytes, value, 1), 0);
  }
  void SetDriver(uint32_t enabled, uint32_t rate) { simulated_->dsp().digital = {enabled, rate}; }
};

TEST_F(SPDIFTest, APutReachesTheDriverAndIsKeptForTheUser) {
  ASSERT_EQ(spdif_->put_dwClockRateHertz(44100), S_OK);
  EXPECT_EQ(simulated_->dsp().digital.sampleRateHz, 44100u);
  // Putting the rate leaves the driver's enable at its starting 0.
  EXPECT_EQ(simulated_->dsp().digital.spdifEnabled, 0u);
  EXPECT_EQ(UserValue(SPDIF::kRateValue, SPDIF::kSettingsKey), 44100);

  // 0x101 reaches the driver whole and reads back as 0x101, but only its low byte, 0x01, is kept
  // for the user.
  ASSERT_EQ(spdif_->put_bEnable(0x101), S_OK);
  EXPECT_EQ(simulated_->dsp().digital.spdifEnabled, 0x101u);
  EXPECT_EQ(simulated_->dsp().digital.sampleRateHz, 44100u);
  EXPECT_EQ(StoredEnable(), std::optional<uint8_t>(0x01)) << "one byte, the low one";
  int32_t enabled = 0;
  uint32_t rate = 0;
  ASSERT_EQ(spdif_->get_bEnable(&enabled), S_OK);
  ASSERT_EQ(spdif_->get_dwClockRateHertz(&rate), S_OK);
  EXPECT_EQ(enabled, 0x101);
  EXPECT_EQ(rate, 44100u);
}

TEST_F(SPDIFTest, PuttingWhatTheDriverHoldsChangesNothing) {
  ASSERT_EQ(spdif_->put_dwClockRateHertz(48000), S_OK);
  ASSERT_EQ(spdif_->put_bEnable(0), S_OK);
  // The driver starts off at 48000 Hz, so both puts match it. The -999 from UserValue and the
  // empty StoredEnable show that neither value was saved.
  EXPECT_EQ(Count(IOCTL_SET_DIGITAL_SETTINGS), 0u);
  EXPECT_EQ(UserValue(SPDIF::kRateValue, SPDIF::kSettingsKey), -999);
  EXPECT_EQ(StoredEnable(), std::nullopt);
}

// The driver starts off at 48000 Hz; the driver's own tree names 48000 Hz too.
TEST_F(SPDIFTest, RestoreGivesTheDriverOnlyWhatDiffers) {
  struct Case {
    const char* what;
    std::optional<uint8_t> enable;
    std::optional<int32_t> rate;
    size_t sets;
    uint32_t enabledAfter;
    uint32_t rateAfter;
  };
  // In "only a rate", the stored 96000 differs from 48000, so one request sets the rate and leaves
  // the enable at 0. "off while off" matches and sends none, and "both" changes two values with a
  // single request.
  const Case cases[] = {
      {"nothing of the user's", std::nullopt, std::nullopt, 0, 0, 48000},
      {"only a rate", std::nullopt, 96000, 1, 0, 96000},
      {"off while off", 0, std::nullopt, 0, 0, 48000},
      {"on while off", 1, std::nullopt, 1, 1, 48000},
      {"both", 1, 32000, 1, 1, 32000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The delete may find nothing to remove, so only kFailed is refused; each case starts with no
    // user values.
    ASSERT_NE(store_->userTree().DeleteTree("Software\\Brivanor\\Settings"), settings::SettingsTree::Outcome::kFailed);
    if (c.enable) StoreEnable(*c.enable);
    if (c.rate) {
      ASSERT_EQ(store_->SetValue(kRegUser, SPDIF::kSettingsKey, SPDIF::kRateValue, settings::kTypeNumber, *c.rate, 4), 0);
    }
    // Puts the driver back at off and 48000 Hz so every case is measured from the same state.
    SetDriver(0, 48000);
    Mark();
    ASSERT_EQ(spdif_->RestoreUserSettings(), S_OK);
    EXPECT_EQ(Count(IOCTL_SET_DIGITAL_SETTINGS), c.sets);
    EXPECT_EQ(simulated_->dsp().digital.spdifEnabled, c.enabledAfter);
    EXPECT_EQ(simulated_->dsp().digital.sampleRateHz, c.rateAfter);
  }
}

TEST_F(SPDIFTest, WithoutADriverNothingIsSentButTheChoiceIsKept) {
  // Once stopped, every driver request fails with kDriverBlockFailed.
  simulated_->Stop();
  uint32_t rate = 1;
  int32_t enabled = 1;
  EXPECT_EQ(spdif_->get_dwClockRateHertz(&rate), kDriverBlockFailed);
  EXPECT_EQ(spdif_->get_bEnable(&enabled), kDriverBlockFailed);
  EXPECT_EQ(rate, 0u);
  EXPECT_EQ(enabled, 0);
  Mark();
  // The put fails and sends nothing, yet 44100 is still saved for the user.
  EXPECT_EQ(spdif_->put_dwClockRateHertz(44100), kDriverBlockFailed);
  EXPECT_EQ(Count(IOCTL_SET_DIGITAL_SETTINGS), 0u);
  EXPECT_EQ(UserValue(SPDIF::kRateValue, SPDIF::kSettingsKey), 44100);
  EXPECT_EQ(spdif_->RestoreUserSettings(), kDriverBlockFailed);
  simulated_->Resume();
  // After the resume the restore applies the saved 44100. No enable was stored, so the driver's 0
  // is not touched.
  ASSERT_EQ(spdif_->RestoreUserSettings(), S_OK);
  EXPECT_EQ(simulated_->dsp().digital.sampleRateHz, 44100u);
  EXPECT_EQ(simulated_->dsp().digital.spdifEnabled, 0u) << "the enable the driver had stays";
}

}  // namespace
}  // namespace vexosrv::testing
