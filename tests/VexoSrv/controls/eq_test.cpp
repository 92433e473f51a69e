/*
 * Checks the equalizer control and its ten bands against the simulated codec. Each test changes or
 * reads bands through the EQ or an EQBand, then inspects the driver's band table, the recorded
 * requests, the pauses taken before exchanges and the user's stored values. Mark resets both the
 * request log and the pause log, so counts cover only the step under test. The cases cover Init's
 * defaults, sets and saves, loads and their fallbacks, batching, a stopped driver, argument checks
 * and the Application's restore of the user's equalizer.
 */
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>

#include "tests/VexoSrv/controls/controls_test_env.h"

namespace vexosrv::testing {
namespace {

using automation::E_INVALIDARG;
using automation::Ref;
using automation::S_FALSE;
using automation::S_OK;
using driver::IOCTL_GET_EQ_BANDS;
using driver::IOCTL_SET_EQ_BANDS;

using EQTest = ControlsTest;

// Init's frequency for each band index 0 to 9; band 1's 62 Hz is also what the restore test
// expects for a band it never set.
constexpr int32_t kCentres[] = {31, 62, 125, 250, 500, 1000, 2000, 4000, 8000, 16000};

TEST_F(EQTest, InitMakesTenBandsWhateverItIsToldAndSendsNothing) {
  // Told 5, Init still builds ten bands and sends nothing to the driver.
  ASSERT_EQ(eq_->Init(5), S_OK);
  int32_t count = 0;
  Ref<IEQBands> bands;
  ASSERT_EQ(eq_->get_EQBands(&bands), S_OK);
  ASSERT_EQ(bands->get_Count(&count), S_OK);
  EXPECT_EQ(count, 10);
  EXPECT_TRUE(recorder_->sent.empty());
  for (int i = 0; i < 10; ++i) {
    SCOPED_TRACE(i);
    int32_t flags = 0;
    int32_t frequency = 0;
    double bandwidth = 0;
    double gain = -1;
    ASSERT_EQ(Band(i)->get_Flags(&flags), S_OK);
    ASSERT_EQ(Band(i)->get_Frequency(&frequency), S_OK);
    ASSERT_EQ(Band(i)->get_Bandwidth(&bandwidth), S_OK);
    ASSERT_EQ(Band(i)->get_Gain(&gain), S_OK);
    // Bit 16+i marks band i, 0xFF00 is always present, and bands 0 and 9 add 1 and 2. For example,
    // band 9 gives 0x2000000 | 0xFF00 | 2 = 0x200FF02.
    EXPECT_EQ(static_cast<uint32_t>(flags), (0x10000u << i) | 0xFF00u | (i == 0 ? 1u : i == 9 ? 2u : 0u));
    EXPECT_EQ(frequency, kCentres[i]);
    EXPECT_EQ(bandwidth, 1.0);
    EXPECT_EQ(gain, 0.0);
  }
  // The bands' managers hang below the equalizer's, Band0 first.
  ASSERT_EQ(eq_->presetMgr()->subordinates().size(), 10u);
  // The bands' subordinate managers are named Band0 to Band9 in index order.
  EXPECT_EQ(eq_->presetMgr()->subordinates().front().first, "Band0");
  EXPECT_EQ(eq_->presetMgr()->subordinates().back().first, "Band9");
}

// Each set: the pause, one table to the driver, the user's settings written.
TEST_F(EQTest, ASetReachesTheDriverAfterThePauseAndIsSaved) {
  struct Case {
    const char* what;
    std::function<automation::Status()> set;
    std::function<void(const driver::EqBandRecord&)> check;
    const char* valueName;
    int32_t stored;
  };
  // Every case changes band index 3, which is stored under the Band4 key because stored keys count
  // from 1. Stored gain and bandwidth are hundredths with the fraction dropped, so -3.456 becomes
  // -345 and 0.707 becomes 70. For the type, band 3 starts at 0x8FF00 and the type bits of 0x1F3
  // are 0x83, giving 0x8FF83.
  const Case cases[] = {
      {"frequency", [&] { return eq_->SetEqFrequency(3, 0, 333); },
       [](const driver::EqBandRecord& r) { EXPECT_EQ(r.frequencyHz, 333); }, "Freq1", 333},
      {"gain", [&] { return eq_->SetEqGain(3, 1, -3.456); },
       [](const driver::EqBandRecord& r) { EXPECT_FLOAT_EQ(r.gain, -3.456f); }, "Gainx1001", -345},
      {"bandwidth", [&] { return eq_->SetEqBw(3, 0, 0.707); },
       [](const driver::EqBandRecord& r) { EXPECT_FLOAT_EQ(r.bandwidth, 0.707f); }, "BWx1001", 70},
      // Only bits 0-3 and 7 are the type: bits 4-6 and 8-31 stay.
      {"type", [&] { return eq_->SetEqType(3, 0, 0x1F3); },
       [](const driver::EqBandRecord& r) { EXPECT_EQ(r.flags, 0x8FF83u); }, "Flags1", 0x8FF83},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Mark();
    ASSERT_EQ(c.set(), S_OK);
    // An EQ set waits 6 ms, then sends the table once and fetches nothing, so that send is the
    // only request.
    EXPECT_EQ(pauses_, std::vector<std::chrono::milliseconds>{std::chrono::milliseconds(6)});
    EXPECT_EQ(Count(IOCTL_SET_EQ_BANDS), 1u);
    EXPECT_EQ(recorder_->sent.size(), 1u);
    c.check(DriverBands()[3]);
    EXPECT_EQ(UserValue(c.valueName, "Settings\\EQ\\Band4"), c.stored);
  }
}

TEST_F(EQTest, StoredHundredthsReadBackThroughALoad) {
  ASSERT_EQ(eq_->SetEqGain(2, 0, -3.456), S_OK);
  ASSERT_EQ(eq_->SetEqBw(2, 0, 0.707), S_OK);
  // Init resets the bands, and the load reads back the hundredths, so -3.456 returns as -3.45 and
  // 0.707 as 0.70.
  ASSERT_EQ(eq_->Init(10), S_OK);
  ASSERT_EQ(eq_->LoadSettingsFromRegistry(kRegUser), S_OK);
  double gain = 0;
  double bandwidth = 0;
  ASSERT_EQ(eq_->GetEqGain(2, 0, &gain), S_OK);
  ASSERT_EQ(eq_->GetEqBw(2, 0, &bandwidth), S_OK);
  EXPECT_FLOAT_EQ(static_cast<float>(gain), -3.45f);
  EXPECT_FLOAT_EQ(static_cast<float>(bandwidth), 0.70f);
}

// A load puts every band's four values, each sending the table at once, and
// saves nothing; values not stored (or stored as -1) take the load defaults.
TEST_F(EQTest, ALoadFallsBackToItsOwnDefaults) {
  // A stored -1 counts as missing, like an absent value, so band index 0 (key Band1) takes the
  // load's default gain but keeps its stored 40 Hz.
  ASSERT_EQ(store_->SetValue(kRegUser, "Settings\\EQ\\Band1", "Gainx1001", settings::kTypeNumber, -1, 4), 0);
  ASSERT_EQ(store_->SetValue(kRegUser, "Settings\\EQ\\Band1", "Freq1", settings::kTypeNumber, 40, 4), 0);
  Mark();
  ASSERT_EQ(eq_->LoadSettingsFromRegistry(kRegUser), S_OK);
  // Ten bands times four values, each put sending the whole table, makes 40 sends, none of them
  // preceded by a pause.
  EXPECT_EQ(Count(IOCTL_SET_EQ_BANDS), 40u);
  EXPECT_TRUE(pauses_.empty());
  EXPECT_EQ(UserValue("BWx1001", "Settings\\EQ\\Band1"), -999) << "a load saves nothing";
  // A load saves nothing, yet it leaves PersistChanges on, so later sets still save.
  EXPECT_TRUE(eq_->persistChanges());
  const driver::EqBandRecord first = DriverBands()[0];
  EXPECT_EQ(first.frequencyHz, 40);
  EXPECT_EQ(first.gain, 0.0f) << "a stored -0.01 dB is the missing value";
  // The load's default bandwidth is 2.0, not Init's 1.0.
  EXPECT_EQ(first.bandwidth, 2.0f);
  // The load's default frequencies differ from Init's only for bands 1 to 4; band 0 keeps its
  // stored 40.
  const int32_t loadFrequencies[] = {40, 250, 1000, 4000, 16000, 1000, 2000, 4000, 8000, 16000};
  for (int i = 0; i < 10; ++i) EXPECT_EQ(DriverBands()[static_cast<size_t>(i)].frequencyHz, loadFrequencies[i]) << i;
}

TEST_F(EQTest, AGetTakesTheDriversTableAndSendsItBack) {
  // Every driver band is set to 440 Hz and 6 dB so the get's answer and the refreshed table stand
  // apart from Init's defaults.
  simulated_->dsp().SetEqBands(driver::EncodeEqBands(std::vector<driver::EqBandRecord>(
      10, driver::EqBandRecord{0x1FF00, 440, 0.5f, 6.0f})));
  Mark();
  double gain = 0;
  ASSERT_EQ(eq_->GetEqGain(7, 0, &gain), S_OK);
  EXPECT_EQ(gain, 6.0);
  // A get fetches the driver's table and sends it back, with a pause before each exchange: two
  // pauses, a GET, then a SET.
  EXPECT_EQ(pauses_.size(), 2u);
  ASSERT_EQ(recorder_->sent.size(), 2u);
  EXPECT_EQ(recorder_->sent[0].code, IOCTL_GET_EQ_BANDS);
  EXPECT_EQ(recorder_->sent[1].code, IOCTL_SET_EQ_BANDS);
  int32_t frequency = 0;
  // The fetch replaces the whole local table, so band 7, never set here, now reads 440.
  ASSERT_EQ(Band(7)->get_Frequency(&frequency), S_OK);
  EXPECT_EQ(frequency, 440) << "the table holds the driver's values";
}

TEST_F(EQTest, BatchUpdatesHoldChangesBackUntilSwitchedOff) {
  // While batching, sets change only the local table; switching batching off sends all five
  // changed bands in a single table.
  ASSERT_EQ(eq_->put_BatchUpdates(1), S_OK);
  for (int band = 0; band < 5; ++band) ASSERT_EQ(eq_->SetEqGain(band, 0, 1.5 + band), S_OK);
  EXPECT_EQ(Count(IOCTL_SET_EQ_BANDS), 0u);
  EXPECT_EQ(DriverBands()[4].gain, 0.0f);
  ASSERT_EQ(eq_->put_BatchUpdates(0), S_OK);
  EXPECT_EQ(Count(IOCTL_SET_EQ_BANDS), 1u);
  for (int band = 0; band < 5; ++band) EXPECT_EQ(DriverBands()[static_cast<size_t>(band)].gain, 1.5f + band);
}

TEST_F(EQTest, AGetDuringABatchDropsTheUnsentChanges) {
  ASSERT_EQ(eq_->put_BatchUpdates(1), S_OK);
  // The get reloads band 1 from the driver, which discards the unsent 4.0 dB and sends nothing
  // back, so band 1 stays at 0 after the batch ends.
  ASSERT_EQ(eq_->SetEqGain(1, 0, 4.0), S_OK);
  double gain = -1;
  ASSERT_EQ(eq_->GetEqGain(1, 0, &gain), S_OK);
  EXPECT_EQ(gain, 0.0);
  EXPECT_EQ(Count(IOCTL_SET_EQ_BANDS), 0u) << "a get sends nothing back while batching";
  ASSERT_EQ(eq_->put_BatchUpdates(0), S_OK);
  EXPECT_EQ(DriverBands()[1].gain, 0.0f);
}

TEST_F(EQTest, ABandPutIsSavedButNotSentWhileBatching) {
  ASSERT_EQ(eq_->put_BatchUpdates(1), S_OK);
  Mark();
  // A band's put saves at once even while batching: index 6 is stored under Band7 as -250
  // hundredths, but nothing is sent.
  ASSERT_EQ(Band(6)->put_Gain(-2.5), S_OK);
  EXPECT_TRUE(recorder_->sent.empty());
  EXPECT_EQ(UserValue("Gainx1001", "Settings\\EQ\\Band7"), -250);

  ASSERT_EQ(eq_->put_BatchUpdates(0), S_OK);
  // With PersistChanges off, a band put still sends, without the pause, and leaves the saved -250
  // as it was.
  ASSERT_EQ(eq_->put_PersistChanges(0), S_OK);
  Mark();
  ASSERT_EQ(Band(6)->put_Gain(1.0), S_OK);
  EXPECT_TRUE(pauses_.empty()) << "a band sends without the pause";
  EXPECT_EQ(Count(IOCTL_SET_EQ_BANDS), 1u);
  EXPECT_EQ(DriverBands()[6].gain, 1.0f);
  EXPECT_EQ(UserValue("Gainx1001", "Settings\\EQ\\Band7"), -250) << "not saved without PersistChanges";
}

TEST_F(EQTest, ADriverThatRefusesIsReportedAndNothingIsSaved) {
  // With the driver stopped, sets, band puts and gets all return S_FALSE, yet the local table
  // keeps the change and the get reports it.
  simulated_->Stop();
  EXPECT_EQ(eq_->SetEqGain(0, 0, 3.0), S_FALSE);
  EXPECT_EQ(Band(0)->put_Gain(3.0), S_FALSE);
  double gain = 0;
  EXPECT_EQ(eq_->GetEqGain(0, 0, &gain), S_FALSE);
  EXPECT_EQ(gain, 3.0) << "the change stays in the table";
  ASSERT_EQ(eq_->put_PersistChanges(1), S_OK);
  // 300 is the band put's 3.0 dB stored as hundredths under Band1.
  EXPECT_EQ(UserValue("Gainx1001", "Settings\\EQ\\Band1"), 300) << "only the band put saved";
}

TEST_F(EQTest, BadBandsAndNumbersAreRefusedBeforeAnythingHappens) {
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  constexpr double kInf = std::numeric_limits<double>::infinity();
  const struct {
    const char* what;
    std::function<automation::Status()> call;
  } cases[] = {
      {"band -1", [&] { return eq_->SetEqGain(-1, 0, 1.0); }},
      {"band 10", [&] { return eq_->SetEqFrequency(10, 0, 100); }},
      {"band max", [&] { return eq_->SetEqType(std::numeric_limits<int32_t>::max(), 0, 1); }},
      {"band min get", [&] { int32_t v; return eq_->GetEqType(std::numeric_limits<int32_t>::min(), 0, &v); }},
      {"band 10 get", [&] { double v; return eq_->GetEqBw(10, 0, &v); }},
      {"NaN gain", [&] { return eq_->SetEqGain(0, 0, kNaN); }},
      {"infinite gain", [&] { return eq_->SetEqGain(0, 0, kInf); }},
      {"-infinite bandwidth", [&] { return eq_->SetEqBw(0, 0, -kInf); }},
      {"gain beyond a float", [&] { return eq_->SetEqGain(0, 0, 1e39); }},
      {"NaN band gain", [&] { return Band(0)->put_Gain(kNaN); }},
      {"infinite band bandwidth", [&] { return Band(0)->put_Bandwidth(kInf); }},
      {"band Init 10", [&] { return Band(0)->Init(10); }},
      {"band Init -1", [&] { return Band(0)->Init(-1); }},
  };
  const auto before = DriverBands();
  // Out-of-range band indices, NaN, infinities and finite doubles too large for a float are all
  // refused with E_INVALIDARG and error info left behind. No request is sent, nothing is saved and
  // band 0 is unchanged.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.call(), E_INVALIDARG);
    EXPECT_FALSE(automation::TakeErrorInfo().empty());
  }
  EXPECT_TRUE(recorder_->sent.empty());
  EXPECT_EQ(UserValue("Gainx1001", "Settings\\EQ\\Band1"), -999);
  // The refused Init calls with 10 and -1 leave band 0's index as it was.
  EXPECT_EQ(Band(0)->index(), 0);
  double gain = -1;
  ASSERT_EQ(Band(0)->get_Gain(&gain), S_OK);
  EXPECT_EQ(gain, 0.0);
}

TEST_F(EQTest, AHugeFiniteGainIsStoredAtTheLimit) {
  // 3e38 fits in a float, but its hundredths exceed int32, so the stored value is held at
  // INT32_MAX.
  ASSERT_EQ(eq_->SetEqGain(0, 0, 3e38), S_OK);
  EXPECT_EQ(UserValue("Gainx1001", "Settings\\EQ\\Band1"), std::numeric_limits<int32_t>::max());
}

TEST_F(EQTest, TheApplicationRestoresTheUsersEqualizer) {
  ASSERT_EQ(eq_->SetEqGain(8, 0, 5.25), S_OK);
  ASSERT_EQ(eq_->SetEqFrequency(8, 0, 9000), S_OK);
  // A fresh driver, then the user's settings again.
  simulated_->dsp().SetEqBands(driver::EncodeEqBands(std::vector<driver::EqBandRecord>(10)));
  ASSERT_EQ(eq_->Init(10), S_OK);
  ASSERT_EQ(app_->RestoreUserSettings(), S_OK);
  EXPECT_EQ(DriverBands()[8].gain, 5.25f);
  EXPECT_EQ(DriverBands()[8].frequencyHz, 9000);
  EXPECT_EQ(DriverBands()[1].frequencyHz, 62) << "band 2 was saved with its Init frequency";
}

}  // namespace
}  // namespace vexosrv::testing
