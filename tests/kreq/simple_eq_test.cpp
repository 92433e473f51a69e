// SimpleEQ and its band engine on the simulated codec: Init against the driver's
// answers, propagation to the driver and the band keys, the registry scopes,
// loads and saves, bypass, and what bad input gets.
#include <cmath>
#include <limits>

#include "driver/command_set.h"
#include "kreq/simple_eq.h"
#include "kreq/system_status.h"
#include "tests/kreq/kreq_test_context.h"

namespace kreq::testing {
namespace {

using automation::Ref;
using automation::Status;

// Make builds an engine on the shared test context, MakeInit also runs Init(1, 10, ...) and
// expects success both as the status and in hres, and DriverBands exposes the band records the
// simulated DSP last received.
class SimpleEQTest : public KreqTest {
 protected:
  Ref<SimpleEQ> Make() { return automation::MakeRef<SimpleEQ>(context_); }
  Ref<SimpleEQ> MakeInit() {
    Ref<SimpleEQ> eq = Make();
    int32_t hres = 1;
    EXPECT_EQ(eq->Init(1, 10, &hres), automation::S_OK);
    EXPECT_EQ(hres, 0);
    return eq;
  }
  const std::vector<driver::EqBandRecord>& DriverBands() const { return simulated_->dsp().blocks().eqBands; }
};

TEST_F(SimpleEQTest, InitFollowsTheDriversBandCountAndVersion) {
  struct Case {
    uint32_t version;
    uint32_t bands;
    int32_t real;
    int wakeUps;
  };
  // Each row gives the driver's version and reported band count, the real count expected back and
  // the wake-ups Init should cause; 12 reported bands come back as 10, so the real count is capped
  // at ten, while 4 and 1 pass through.
  const Case cases[] = {
      {3831, 4, 4, 1}, {3832, 12, 10, 0}, {5000, 10, 10, 0}, {4131, 10, 10, 1}, {4132, 1, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "version " << c.version << ", " << c.bands << " bands");
    UseDriver({c.version, c.bands, 10, true});
    Ref<SimpleEQ> eq = MakeInit();
    int32_t count = 0;
    int32_t real = 0;
    ASSERT_EQ(eq->GetBandCount(&count), automation::S_OK);
    ASSERT_EQ(eq->GetRealBandCount(&real), automation::S_OK);
    EXPECT_EQ(count, 10);  // the table always holds ten records with a driver
    EXPECT_EQ(real, c.real);
    // Of these five drivers only versions 3831 and 4131 lead Init to one wake-up, though 4131
    // reports the same ten bands as 5000.
    EXPECT_EQ(context_->wakeUps, c.wakeUps);
    // All ten band keys are written, whatever the driver's own count.
    int32_t hres = 0;
    EXPECT_EQ(eq->SaveBandSettingsToRegistry(0, &hres), automation::S_OK);
    // -999 is the reading these tests expect for a value never written, so Band10 having a Freq1
    // shows the save wrote all ten keys even for a driver reporting one band.
    EXPECT_NE(UserNumber("Settings\\EQ\\Band10", "Freq1"), -999);
  }
}

TEST_F(SimpleEQTest, AGainIsStoredInWholeHundredthsAndLoadsBackAsSuch) {
  Ref<SimpleEQ> eq = MakeInit();
  // Counting after Init and clearing the recorded pauses leaves only what SetEqGain itself sends
  // and waits for.
  const size_t sentBefore = device_->Count(driver::IOCTL_SET_EQ_BANDS);
  context_->pauses.clear();
  int32_t hres = 1;
  ASSERT_EQ(eq->SetEqGain(0, 3.456, &hres), automation::S_OK);
  EXPECT_EQ(hres, 0);
  // One change, one request after one 6 ms pause, and only the changed value stored.
  EXPECT_EQ(device_->Count(driver::IOCTL_SET_EQ_BANDS), sentBefore + 1);
  EXPECT_EQ(context_->pauses, std::vector<std::chrono::milliseconds>{std::chrono::milliseconds(6)});
  EXPECT_FLOAT_EQ(DriverBands()[0].gain, 3.456f);
  // 3.456 is stored as 345, not 346: the hundredths are cut off rather than rounded, under
  // Gainx1001 of the 1-based key Band1 for band index 0.
  EXPECT_EQ(UserNumber("Settings\\EQ\\Band1", "Gainx1001"), 345);
  EXPECT_EQ(UserNumber("Settings\\EQ\\Band1", "Freq1"), -999);

  ASSERT_EQ(eq->SaveBandSettingsToRegistry(0, &hres), automation::S_OK);
  Ref<SimpleEQ> other = MakeInit();
  ASSERT_EQ(other->LoadBandSettingsFromRegistry(0, &hres), automation::S_OK);
  double gain = 0;
  ASSERT_EQ(other->GetEqGain(0, &gain), automation::S_OK);
  // The second engine loads 345 hundredths and reads 3.45, so the 0.006 dropped on storing is lost
  // even though the device got 3.456.
  EXPECT_FLOAT_EQ(static_cast<float>(gain), 3.45f);
}

TEST_F(SimpleEQTest, TypeAndBypassUseTheFlagBitsOnly) {
  Ref<SimpleEQ> eq = MakeInit();
  int32_t hres = 0;
  ASSERT_EQ(eq->LoadDefaultBandSettings(&hres), automation::S_OK);
  // Index 2 maps to the key Band3; the type read back equals the low byte of the flags word that
  // reaches the driver and Flags1.
  ASSERT_EQ(eq->SetEqType(2, 0x81, &hres), automation::S_OK);
  int32_t type = 0;
  ASSERT_EQ(eq->GetEqType(2, &type), automation::S_OK);
  EXPECT_EQ(type, 0x81);
  EXPECT_EQ(DriverBands()[2].flags, 0x0004FF81u);
  EXPECT_EQ(UserNumber("Settings\\EQ\\Band3", "Flags1"), 0x0004FF81);

  // Bypass goes to the driver even with device propagation off, and not to the settings.
  ASSERT_EQ(eq->SetDeviceAutoPropagationMode(0), automation::S_OK);
  // With device propagation off the bypass bit 0x80 still reaches every driver band, while Band1's
  // stored Flags1 keeps its default until an explicit save copies the bit into all ten keys.
  ASSERT_EQ(eq->put_Bypass(1), automation::S_OK);
  for (const driver::EqBandRecord& band : DriverBands()) EXPECT_EQ(band.flags & 0x80u, 0x80u);
  EXPECT_EQ(UserNumber("Settings\\EQ\\Band1", "Flags1"), 0x0001FF00);
  ASSERT_EQ(eq->SaveBandSettingsToRegistry(0, &hres), automation::S_OK);
  for (int band = 1; band <= 10; ++band) {
    EXPECT_EQ(UserNumber("Settings\\EQ\\Band" + std::to_string(band), "Flags1") & 0x80, 0x80) << band;
  }
  int32_t bypass = 0;
  // Bypass can be set but not read back.
  EXPECT_EQ(eq->get_Bypass(&bypass), automation::E_NOTIMPL);
}

TEST_F(SimpleEQTest, ALoadStopsAtTheFirstMissingBandKeyLeavingEarlierBandsLoaded) {
  Ref<SimpleEQ> eq = MakeInit();
  int32_t hres = 0;
  ASSERT_EQ(eq->LoadDefaultBandSettings(&hres), automation::S_OK);
  ASSERT_EQ(Look()->userTree().DeleteTree("Software\\Brivanor\\Settings\\EQ\\Band3"),
            settings::SettingsTree::Outcome::kDone);
  Ref<SimpleEQ> other = MakeInit();  // a table of zeros
  const size_t sentBefore = device_->Count(driver::IOCTL_SET_EQ_BANDS);
  const Status status = other->LoadBandSettingsFromRegistry(0, &hres);
  // The missing Band3 key ends the load with file-not-found, and hres carries the same status.
  EXPECT_EQ(status, SystemErrorStatus(kErrorFileNotFound));
  EXPECT_EQ(hres, status);
  int32_t frequency = 0;
  // Index 1 is Band2, before the gap, so it holds its default 250; index 3 is Band4, after it, and
  // keeps the zero the fresh table began with.
  ASSERT_EQ(other->GetEqFrequency(1, &frequency), automation::S_OK);
  EXPECT_EQ(frequency, 250);
  ASSERT_EQ(other->GetEqFrequency(3, &frequency), automation::S_OK);
  EXPECT_EQ(frequency, 0);
  EXPECT_EQ(device_->Count(driver::IOCTL_SET_EQ_BANDS), sentBefore);  // a failed load sends nothing
}

TEST_F(SimpleEQTest, AShortReplyFromTheDriverLeavesTheTableAsItWas) {
  Ref<SimpleEQ> eq = MakeInit();
  int32_t hres = 0;
  ASSERT_EQ(eq->LoadDefaultBandSettings(&hres), automation::S_OK);
  ASSERT_EQ(eq->SetEqFrequency(0, 100, &hres), automation::S_OK);
  // The fake device cuts its reply to the band query to 150 bytes, too few for the records, so the
  // load fails and the earlier 100 stays.
  device_->shortReplyCode = driver::IOCTL_GET_EQ_BANDS;
  device_->shortReplyBytes = 150;
  EXPECT_EQ(eq->LoadBandSettingsFromDevice(&hres), automation::E_FAIL);
  int32_t frequency = 0;
  ASSERT_EQ(eq->GetEqFrequency(0, &frequency), automation::S_OK);
  EXPECT_EQ(frequency, 100);

  // The whole reply is taken and saved.
  device_->shortReplyCode = 0;
  // With the short reply off, the DSP returns ten identical records; the load takes frequency 77
  // and gain -2.0, saved as -200 hundredths.
  simulated_->dsp().SetEqBands(driver::EncodeEqBands(std::vector<driver::EqBandRecord>(10, {0x0001FF01, 77, 1.5f, -2.0f})));
  EXPECT_EQ(eq->LoadBandSettingsFromDevice(&hres), automation::S_OK);
  ASSERT_EQ(eq->GetEqFrequency(9, &frequency), automation::S_OK);
  EXPECT_EQ(frequency, 77);
  EXPECT_EQ(UserNumber("Settings\\EQ\\Band10", "Gainx1001"), -200);
}

TEST_F(SimpleEQTest, BadBandsAndGainsChangeNothing) {
  Ref<SimpleEQ> eq = MakeInit();
  int32_t hres = 0;
  ASSERT_EQ(eq->LoadDefaultBandSettings(&hres), automation::S_OK);
  const size_t sentBefore = device_->Count(driver::IOCTL_SET_EQ_BANDS);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    int32_t band;
    double value;
    Status expected;
  };
  // Band indices run from 0 to 9, so -1, 10 and 1 << 30 fail with E_FAIL; NaN, both infinities and
  // the finite but huge 1e300 fail with E_INVALIDARG instead.
  const Case cases[] = {{-1, 1.0, automation::E_FAIL},  {10, 1.0, automation::E_FAIL},
                        {1 << 30, 1.0, automation::E_FAIL}, {0, nan, automation::E_INVALIDARG},
                        {0, inf, automation::E_INVALIDARG}, {0, -inf, automation::E_INVALIDARG},
                        {0, 1e300, automation::E_INVALIDARG}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "band " << c.band << " value " << c.value);
    EXPECT_EQ(eq->SetEqGain(c.band, c.value, &hres), c.expected);
    EXPECT_EQ(hres, c.expected);
    EXPECT_EQ(eq->SetEqBw(c.band, c.value, &hres), c.expected);
    // For a bad index the frequency and type setters fail too, and the getters leave their outputs
    // at the 42 set before the call.
    if (c.expected == automation::E_FAIL) {
      EXPECT_EQ(eq->SetEqFrequency(c.band, 5, &hres), automation::E_FAIL);
      EXPECT_EQ(eq->SetEqType(c.band, 1, &hres), automation::E_FAIL);
      double value = 42.0;
      int32_t number = 42;
      EXPECT_EQ(eq->GetEqGain(c.band, &value), automation::E_FAIL);
      EXPECT_EQ(eq->GetEqType(c.band, &number), automation::E_FAIL);
      EXPECT_EQ(value, 42.0);
      EXPECT_EQ(number, 42);
    }
  }
  // No bad call sent a band request or touched Band1's stored defaults of gain 0 and BWx1001 200.
  EXPECT_EQ(device_->Count(driver::IOCTL_SET_EQ_BANDS), sentBefore);
  EXPECT_EQ(UserNumber("Settings\\EQ\\Band1", "Gainx1001"), 0);
  EXPECT_EQ(UserNumber("Settings\\EQ\\Band1", "BWx1001"), 200);
}

TEST_F(SimpleEQTest, TheGlobalScopeIsTheDriversOwnTree) {
  Ref<SimpleEQ> eq = MakeInit();
  int32_t hres = 0;
  // After this call a single change is written to the driver's tree, read here through
  // kSelectDriver, while the user's Band5 stays unwritten.
  ASSERT_EQ(eq->SetRegistryAutoPropagationMode(1, 1), automation::S_OK);
  ASSERT_EQ(eq->SetEqFrequency(4, 12345, &hres), automation::S_OK);
  int32_t value = 0;
  ASSERT_EQ(Look()->GetValue(settings::kSelectDriver, "Settings\\EQ\\Band5", "Freq1", settings::kTypeNumber, &value, 4), 0);
  EXPECT_EQ(value, 12345);
  EXPECT_EQ(UserNumber("Settings\\EQ\\Band5", "Freq1"), -999);
  // Scope 1 on save and load also uses the driver's tree, so a fresh engine reads 12345 back from
  // there.
  ASSERT_EQ(eq->SaveBandSettingsToRegistry(1, &hres), automation::S_OK);
  Ref<SimpleEQ> other = MakeInit();
  ASSERT_EQ(other->LoadBandSettingsFromRegistry(1, &hres), automation::S_OK);
  ASSERT_EQ(other->GetEqFrequency(4, &value), automation::S_OK);
  EXPECT_EQ(value, 12345);
}

TEST_F(SimpleEQTest, WithoutADriver) {
  UseNoDriver();
  Ref<SimpleEQ> eq = Make();
  int32_t hres = 0;
  // With no driver, Init(1, 10) fails and puts its status in hres; Init(0, 12) succeeds, yet the
  // table still holds ten bands.
  EXPECT_TRUE(automation::Failed(eq->Init(1, 10, &hres)));
  EXPECT_EQ(hres, eq->Init(1, 10, &hres));
  ASSERT_EQ(eq->Init(0, 12, &hres), automation::S_OK);  // no band keys past ten
  int32_t count = 0;
  ASSERT_EQ(eq->GetBandCount(&count), automation::S_OK);
  EXPECT_EQ(count, 10);
  // Device writes go nowhere and succeed; from-device loads the defaults.
  EXPECT_EQ(eq->SetEqGain(0, 1.5, &hres), automation::S_OK);
  // With no device to ask, the load from device fills in the defaults and writes them to the user
  // keys, giving Band10 frequency 16000 and flags 0x0200FF02.
  EXPECT_EQ(eq->LoadBandSettingsFromDevice(&hres), automation::S_OK);
  int32_t frequency = 0;
  ASSERT_EQ(eq->GetEqFrequency(9, &frequency), automation::S_OK);
  EXPECT_EQ(frequency, 16000);
  EXPECT_EQ(UserNumber("Settings\\EQ\\Band10", "Flags1"), 0x0200FF02);
  // Scope 1 needs the driver's tree, and without a driver there is none, so it is rejected as an
  // invalid argument.
  EXPECT_EQ(eq->SaveBandSettingsToRegistry(1, &hres), automation::E_INVALIDARG);
  EXPECT_EQ(eq->LoadBandSettingsFromRegistry(1, &hres), automation::E_INVALIDARG);
}

TEST_F(SimpleEQTest, AnUnusableSettingsFileIsAFailureWithNothingHalfWritten) {
  Ref<SimpleEQ> eq = MakeInit();
  int32_t hres = 0;
  // Not a database at all.
  settings::testing::SettingsSandbox::WriteFile(sandbox_.userDb(), std::string(4096, 'x'));
  // The user file now holds 4096 bytes of x, so saving and loading the bands both fail outright
  // with E_FAIL.
  EXPECT_EQ(eq->SaveBandSettingsToRegistry(0, &hres), automation::E_FAIL);
  EXPECT_EQ(eq->LoadBandSettingsFromRegistry(0, &hres), automation::E_FAIL);
  EXPECT_EQ(eq->SetEqGain(0, 2.0, &hres), automation::E_FAIL);  // the device took it; the settings did not
}

TEST_F(SimpleEQTest, TwoEnginesOnTheSameKeysLastWriteWins) {
  Ref<SimpleEQ> first = MakeInit();
  Ref<SimpleEQ> second = MakeInit();
  int32_t hres = 0;
  ASSERT_EQ(first->LoadDefaultBandSettings(&hres), automation::S_OK);
  // Both engines share the same keys and the same simulated driver; each gain change writes only
  // its own value, so the later 6.25 is what the key and the driver hold.
  ASSERT_EQ(second->SetEqGain(3, -4.5, &hres), automation::S_OK);
  ASSERT_EQ(first->SetEqGain(3, 6.25, &hres), automation::S_OK);
  EXPECT_EQ(UserNumber("Settings\\EQ\\Band4", "Gainx1001"), 625);
  EXPECT_FLOAT_EQ(DriverBands()[3].gain, 6.25f);
  // A save writes second's whole table, which still holds -4.5 for band 3, over the 6.25, and a
  // fresh reader loads that.
  ASSERT_EQ(second->SaveBandSettingsToRegistry(0, &hres), automation::S_OK);
  Ref<SimpleEQ> reader = MakeInit();
  ASSERT_EQ(reader->LoadBandSettingsFromRegistry(0, &hres), automation::S_OK);
  double gain = 0;
  ASSERT_EQ(reader->GetEqGain(3, &gain), automation::S_OK);
  EXPECT_DOUBLE_EQ(gain, -4.5);
}

}  // namespace
}  // namespace kreq::testing
