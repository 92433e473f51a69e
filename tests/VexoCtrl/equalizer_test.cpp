// VexoCtrl on the simulated codec: Application Init against the driver's band
// count, each band moving only its own record, the band keys in both trees, and
// what bad input gets.
#include <cmath>
#include <limits>

#include "VexoCtrl/application.h"
#include "VexoCtrl/eq_band.h"
#include "driver/command_set.h"
#include "driver/eq_band_address.h"
#include "kreq/simple_eq.h"
#include "tests/kreq/kreq_test_context.h"

namespace vexoctrl {
namespace {

using automation::Ref;
using automation::Status;

class VexoCtrlTest : public kreq::testing::KreqTest {
 protected:
  // vexo_ is rebuilt only when context_ no longer matches the process context it wraps, so objects
  // made within one setup share one VexoCtrl context.
  std::shared_ptr<VexoCtrlContext> Context() {
    if (!vexo_ || vexo_->process != context_) vexo_ = std::make_shared<VexoCtrlContext>(VexoCtrlContext{context_});
    return vexo_;
  }
  // Every test starts from a fresh Application whose Init must return S_OK; a failing Init is
  // recorded, but the object is still returned.
  Ref<Application> MakeInit() {
    Ref<Application> app = automation::MakeRef<Application>(Context());
    EXPECT_EQ(app->Init(), automation::S_OK);
    return app;
  }
  // Walks the EQ collection by index from 0 to its Count, so the result has one entry per band the
  // application reports.
  static std::vector<Ref<IEQBand>> Bands(Application& app) {
    Ref<IEQ> eq;
    EXPECT_EQ(app.get_EQ(&eq), automation::S_OK);
    Ref<IEQBands> bands;
    EXPECT_EQ(eq->get_EQBands(&bands), automation::S_OK);
    int32_t count = 0;
    EXPECT_EQ(bands->get_Count(&count), automation::S_OK);
    std::vector<Ref<IEQBand>> out;
    for (int32_t i = 0; i < count; ++i) {
      Ref<IEQBand> band;
      EXPECT_EQ(bands->Item(i, &band), automation::S_OK);
      out.push_back(band);
    }
    return out;
  }
  static Ref<IEQ> Eq(Application& app) {
    Ref<IEQ> eq;
    EXPECT_EQ(app.get_EQ(&eq), automation::S_OK);
    return eq;
  }
  // Reads the band records straight from the simulated DSP state, not through the driver
  // interface, so tests see what the driver holds.
  const std::vector<driver::EqBandRecord>& DriverBands() const { return simulated_->dsp().blocks().eqBands; }
  // -999 stands both for a failed read and for an untouched value, so a test can assert that a key
  // is absent from the driver tree.
  int32_t DriverNumber(const std::string& key, const std::string& name) const {
    int32_t value = -999;
    if (Look()->GetValue(settings::kSelectDriver, key, name, settings::kTypeNumber, &value, 4) != 0) return -999;
    return value;
  }

  std::shared_ptr<VexoCtrlContext> vexo_;
};

// Each case sets up a driver with that many bands. Only the 7-band case has no frequency list, and
// there Init is expected to send no SET_EQ_BANDS request; the other cases expect one request per
// listed band.
TEST_F(VexoCtrlTest, InitGivesEachDriverBandItsFlagsAndTheRowOfItsCount) {
  struct Case {
    uint32_t bands;
    std::vector<int32_t> frequencies;  // empty: every band at 500 Hz and nothing sent
  };
  const Case cases[] = {
      {5, {60, 310, 600, 3000, 1200}},
      {7, {}},
      {10, {60, 170, 310, 600, 1000, 3000, 6000, 12000, 14000, 16000}},
      {20, {55, 77, 110, 156, 220, 311, 400, 440, 622, 880, 1244, 1700, 2400, 3500, 4500, 5000, 7000, 9000, 14000,
            19000}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.bands << " bands");
    UseDriver({4012, c.bands, 10, true});
    Ref<Application> app = MakeInit();
    const std::vector<Ref<IEQBand>> bands = Bands(*app);
    ASSERT_EQ(bands.size(), c.bands);
    EXPECT_EQ(device_->Count(driver::IOCTL_SET_EQ_BANDS), c.frequencies.size());
    for (uint32_t i = 0; i < c.bands; ++i) {
      SCOPED_TRACE(::testing::Message() << "band " << i);
      int32_t flags = 0, frequency = 0;
      ASSERT_EQ(bands[i]->get_Flags(0, &flags), automation::S_OK);
      ASSERT_EQ(bands[i]->get_Frequency(0, &frequency), automation::S_OK);
      // The driver answers for each band on its own, its own type bits included.
      EXPECT_EQ(static_cast<uint32_t>(flags) & ~driver::kEqBandTypeMask, driver::EqBandFlags(i) & ~driver::kEqBandTypeMask);
      if (!c.frequencies.empty()) {
        EXPECT_EQ(frequency, c.frequencies[i]);
        EXPECT_EQ(DriverBands()[i].frequencyHz, c.frequencies[i]);
        EXPECT_EQ(DriverBands()[i].flags, driver::EqBandFlags(i));
      }
    }
  }
}

// The cases show the layout: band i sets bit 16 + i mod 16 and puts i / 16 into bits 4 and up,
// over a constant 0xFF00. Band 19 gives 0x80000 | 0xFF00 | 0x10 = 0x8FF10, and EqBandIndexOf
// reverses it.
TEST_F(VexoCtrlTest, TheFlagsFormulaAddressesBandsInGroupsOfSixteen) {
  const std::pair<uint32_t, uint32_t> cases[] = {{0, 0x1FF00}, {1, 0x2FF00}, {9, 0x200FF00}, {15, 0x8000FF00},
                                                 {16, 0x1FF10}, {19, 0x8FF10}};
  for (const auto& [index, flags] : cases) {
    EXPECT_EQ(driver::EqBandFlags(index), flags) << "band " << index;
    EXPECT_EQ(driver::EqBandIndexOf(flags), index) << "band " << index;
  }
  EXPECT_EQ(driver::EqBandIndexOf(0), std::nullopt);
  EXPECT_EQ(driver::EqBandIndexOf(0x3FF00), std::nullopt);  // two bands at once
}

TEST_F(VexoCtrlTest, APutSendsOnlyItsBandAndAGetReadsItBack) {
  UseDriver({4012, 20, 10, true});
  Ref<Application> app = MakeInit();
  const std::vector<Ref<IEQBand>> bands = Bands(*app);
  const std::vector<driver::EqBandRecord> before = DriverBands();
  ASSERT_EQ(bands[16]->put_Gain(0, 3.456), automation::S_OK);
  ASSERT_EQ(bands[16]->put_Bandwidth(0, 2.5), automation::S_OK);
  // Type keeps flag bits 4-31 and replaces bits 0-3 and 7.
  ASSERT_EQ(bands[16]->put_Type(0, 0x85), automation::S_OK);
  // The puts on band 16 must leave the gain of every other band as it was.
  for (size_t i = 0; i < before.size(); ++i) {
    if (i == 16) continue;
    EXPECT_EQ(DriverBands()[i].gain, before[i].gain) << "band " << i;
  }
  EXPECT_FLOAT_EQ(DriverBands()[16].gain, 3.456f);
  // Band 16 starts at 0x1FF10. Clearing bits 0-3 and 7 leaves it unchanged, and or-ing in 0x85
  // gives 0x1FF95.
  EXPECT_EQ(DriverBands()[16].flags, 0x1FF95u);
  // Another object on the same band sees what the driver holds.
  Ref<EQBand> other = automation::MakeRef<EQBand>(Context());
  // Bound to the same application handle and band 16, its gets must return the driver's record,
  // since it set nothing itself.
  ASSERT_EQ(other->Init(app->handle(), 0, 16), automation::S_OK);
  double gain = 0, bandwidth = 0;
  int16_t type = 0;
  ASSERT_EQ(other->get_Gain(0, &gain), automation::S_OK);
  ASSERT_EQ(other->get_Bandwidth(0, &bandwidth), automation::S_OK);
  ASSERT_EQ(other->get_Type(0, &type), automation::S_OK);
  EXPECT_FLOAT_EQ(static_cast<float>(gain), 3.456f);
  EXPECT_DOUBLE_EQ(bandwidth, 2.5);
  EXPECT_EQ(type, 0x85);
}

// Band index 9 is stored under the one-based key Band10.
TEST_F(VexoCtrlTest, BandsSaveAndLoadUnderTheirKeysInEitherTree) {
  Ref<Application> app = MakeInit();
  std::vector<Ref<IEQBand>> bands = Bands(*app);
  ASSERT_EQ(bands[9]->put_Gain(0, 3.456), automation::S_OK);
  ASSERT_EQ(bands[9]->put_Bandwidth(0, -1.239), automation::S_OK);
  ASSERT_EQ(Eq(*app)->SaveSettingsToRegistry(RegistrySelect::kRegUser), automation::S_OK);
  // Hundredths, truncated.
  EXPECT_EQ(UserNumber("Settings\\EQ\\Band10", "Gainx1001"), 345);
  // Truncation goes toward zero: -123.9 hundredths is stored as -123, not -124.
  EXPECT_EQ(UserNumber("Settings\\EQ\\Band10", "BWx1001"), -123);
  EXPECT_EQ(UserNumber("Settings\\EQ\\Band10", "Flags1"), 0x200FF00);
  // A save to the user tree writes nothing into the driver tree.
  EXPECT_EQ(DriverNumber("Settings\\EQ\\Band10", "Gainx1001"), -999);
  ASSERT_EQ(bands[9]->put_Frequency(0, 4321), automation::S_OK);
  ASSERT_EQ(bands[9]->SaveSettingsToRegistry(RegistrySelect::kRegDriver), automation::S_OK);
  EXPECT_EQ(DriverNumber("Settings\\EQ\\Band10", "Freq1"), 4321);
  // The driver-tree save leaves the user tree with the 16000 Hz stored earlier, so the two trees
  // now disagree on Freq1.
  EXPECT_EQ(UserNumber("Settings\\EQ\\Band10", "Freq1"), 16000);

  // Per user first, then the driver's tree for what the user's does not hold.
  {
    std::unique_ptr<settings::Store> look = Look();
    const auto key = look->userTree().FindKey("Software\\Brivanor\\Settings\\EQ\\Band10");
    ASSERT_TRUE(key);
    // With Freq1 gone from the user tree, the load below has to take the frequency from the driver
    // tree.
    ASSERT_EQ(look->userTree().DeleteValue(*key, "Freq1"), settings::SettingsTree::Outcome::kDone);
  }
  Ref<Application> fresh = MakeInit();
  bands = Bands(*fresh);
  Ref<EQBand> band(static_cast<EQBand*>(bands[9].get()));
  ASSERT_EQ(band->LoadSettingsFromRegistry(RegistrySelect::kRegUserThenDriver), automation::S_OK);
  // The 345 hundredths load back as 3.45, not as the 3.456 that was put.
  EXPECT_FLOAT_EQ(band->record().gain, 3.45f);
  EXPECT_FLOAT_EQ(band->record().bandwidth, -1.23f);
  EXPECT_EQ(band->record().frequencyHz, 4321);
  EXPECT_FLOAT_EQ(DriverBands()[9].gain, 0.0f);  // loading sends nothing
  // A value that reads as -1 is taken as not stored.
  ASSERT_EQ(Look()->SetValue(settings::kSelectUser, "Settings\\EQ\\Band10", "Freq1", settings::kTypeNumber, -1, 4), 0);
  ASSERT_EQ(band->LoadSettingsFromRegistry(RegistrySelect::kRegUser), automation::S_OK);
  // The -1 is skipped, and the 4321 from the previous load stays.
  EXPECT_EQ(band->record().frequencyHz, 4321);
}

TEST_F(VexoCtrlTest, BadInputGetsAClearStatusAndChangesNothing) {
  UseDriver({4012, 20, 10, true});
  Ref<Application> app = MakeInit();
  const std::vector<Ref<IEQBand>> bands = Bands(*app);
  const std::vector<driver::EqBandRecord> before = DriverBands();
  // 1e300 is finite, yet it is refused along with NaN and both infinities.
  const double bad[] = {std::nan(""), std::numeric_limits<double>::infinity(),
                        -std::numeric_limits<double>::infinity(), 1e300};
  for (double value : bad) {
    SCOPED_TRACE(value);
    EXPECT_EQ(bands[3]->put_Gain(0, value), automation::E_INVALIDARG);
    EXPECT_EQ(bands[3]->put_Bandwidth(0, value), automation::E_INVALIDARG);
  }
  // Band indexes outside the twenty band keys; handles no application has.
  for (int16_t index : {int16_t{-1}, int16_t{20}, int16_t{32767}}) {
    Ref<EQBand> band = automation::MakeRef<EQBand>(Context());
    EXPECT_EQ(band->Init(app->handle(), 0, index), automation::E_INVALIDARG) << index;
  }
  Ref<EQBand> band = automation::MakeRef<EQBand>(Context());
  // A handle 1000 past this application's belongs to no application, and the error info names it.
  EXPECT_EQ(band->Init(app->handle() + 1000, 0, 0), automation::E_INVALIDARG);
  EXPECT_EQ(automation::TakeErrorInfo(), "no application has the handle " + std::to_string(app->handle() + 1000));
  // Counts of -1 and 21 lie outside 0 to 20 and are refused.
  for (int32_t count : {-1, 21}) EXPECT_EQ(Eq(*app)->Init(app->handle(), count), automation::E_INVALIDARG) << count;
  EXPECT_EQ(Bands(*app).size(), 20u);  // the old collection stays
  for (size_t i = 0; i < before.size(); ++i) EXPECT_EQ(DriverBands()[i].gain, before[i].gain) << "band " << i;

  // A reply that is not one whole record is not taken: the last values stay.
  ASSERT_EQ(bands[2]->put_Gain(0, 1.5), automation::S_OK);
  Ref<EQBand> twin = automation::MakeRef<EQBand>(Context());
  ASSERT_EQ(twin->Init(app->handle(), 0, 2), automation::S_OK);
  ASSERT_EQ(twin->put_Gain(0, 9.0), automation::S_OK);
  // twin has just written 9.0 to the driver for band 2. The device now answers the band read with
  // 12 bytes, so bands[2] keeps its last value of 1.5 instead of the 9.0 the driver holds.
  device_->shortReplyCode = driver::IOCTL_GET_EQ_BANDS;
  device_->shortReplyBytes = 12;
  double gain = 0;
  ASSERT_EQ(bands[2]->get_Gain(0, &gain), automation::S_OK);
  EXPECT_DOUBLE_EQ(gain, 1.5);
}

// Without a driver the collection is empty, yet a band made by hand on index 19 still takes
// values. put_Gain answers S_FALSE, but the 2.0 is kept and saved to the user tree as 200.
TEST_F(VexoCtrlTest, WithoutADriverPutsAnswerFalseAndOnlyTheUsersTreeStores) {
  UseNoDriver();
  Ref<Application> app = MakeInit();
  EXPECT_TRUE(Bands(*app).empty());
  Ref<EQBand> band = automation::MakeRef<EQBand>(Context());
  ASSERT_EQ(band->Init(app->handle(), 0, 19), automation::S_OK);
  EXPECT_EQ(band->put_Gain(0, 2.0), automation::S_FALSE);
  // Saving to the driver tree still reports S_OK with no driver there.
  ASSERT_EQ(band->SaveSettingsToRegistry(RegistrySelect::kRegDriver), automation::S_OK);
  ASSERT_EQ(band->SaveSettingsToRegistry(RegistrySelect::kRegUser), automation::S_OK);
  EXPECT_EQ(UserNumber("Settings\\EQ\\Band20", "Gainx1001"), 200);
  EXPECT_EQ(UserNumber("Settings\\EQ\\Band20", "Flags1"), 0x8FF10);

  Ref<IBrvRegistry> registry;
  ASSERT_EQ(app->get_BrvRegistry(&registry), automation::S_OK);
  int32_t ok = 1, data = 0;
  // With no driver, the driver tree refuses the write and ok is -1; user-then-driver stores in the
  // user tree, and ok is 0.
  EXPECT_EQ(registry->SetValue(RegistrySelect::kRegDriver, "K", "V", settings::kTypeNumber, 5, 4, &ok), automation::S_OK);
  EXPECT_EQ(ok, -1);
  EXPECT_EQ(registry->SetValue(static_cast<RegistrySelect>(3), "K", "V", settings::kTypeNumber, 5, 4, &ok), automation::S_OK);
  EXPECT_EQ(ok, -1);  // the machine tree is not one of this library's locations
  EXPECT_EQ(registry->SetValue(RegistrySelect::kRegUserThenDriver, "K", "V", settings::kTypeNumber, 5, 4, &ok), automation::S_OK);
  EXPECT_EQ(ok, 0);
  EXPECT_EQ(registry->GetValue(RegistrySelect::kRegUser, "K", "V", settings::kTypeNumber, &data, 4, &ok), automation::S_OK);
  EXPECT_EQ(ok, 0);
  EXPECT_EQ(data, 5);
  data = 77;
  // A missing value leaves data as it was (77) and sets ok to -1.
  EXPECT_EQ(registry->GetValue(RegistrySelect::kRegUser, "K", "missing", settings::kTypeNumber, &data, 4, &ok), automation::S_OK);
  EXPECT_EQ(ok, -1);
  EXPECT_EQ(data, 77);

  Ref<BrvRegistry> lone = automation::MakeRef<BrvRegistry>(Context());
  // A registry object made outside an application has had no Init, so its calls fail with
  // DISP_E_EXCEPTION and this error info.
  EXPECT_EQ(lone->SetValue(RegistrySelect::kRegUser, "K", "V", settings::kTypeNumber, 5, 4, &ok), automation::DISP_E_EXCEPTION);
  EXPECT_EQ(ok, -1);
  EXPECT_EQ(automation::TakeErrorInfo(), "BrvRegistry not Init'ed");
}

// SimpleEQ band 3 and bands[3] share the Band4 keys, and the stored gain follows whichever wrote
// last: 625 after the VexoCtrl save, then -450 after the second SetEqGain.
TEST_F(VexoCtrlTest, ItAndKreqOnTheSameKeysLastWriteWins) {
  Ref<Application> app = MakeInit();
  const std::vector<Ref<IEQBand>> bands = Bands(*app);
  Ref<kreq::SimpleEQ> simple = automation::MakeRef<kreq::SimpleEQ>(context_);
  int32_t hres = 0;
  ASSERT_EQ(simple->Init(1, 10, &hres), automation::S_OK);
  ASSERT_EQ(simple->SetEqGain(3, -4.5, &hres), automation::S_OK);
  ASSERT_EQ(bands[3]->put_Gain(0, 6.25), automation::S_OK);
  ASSERT_EQ(Eq(*app)->SaveSettingsToRegistry(RegistrySelect::kRegUser), automation::S_OK);
  EXPECT_EQ(UserNumber("Settings\\EQ\\Band4", "Gainx1001"), 625);
  EXPECT_FLOAT_EQ(DriverBands()[3].gain, 6.25f);
  ASSERT_EQ(simple->SetEqGain(3, -4.5, &hres), automation::S_OK);
  EXPECT_EQ(UserNumber("Settings\\EQ\\Band4", "Gainx1001"), -450);
  // Each reads what the other wrote, every band whole.
  ASSERT_EQ(Eq(*app)->LoadSettingsFromRegistry(RegistrySelect::kRegUser), automation::S_OK);
  Ref<EQBand> band(static_cast<EQBand*>(bands[3].get()));
  EXPECT_FLOAT_EQ(band->record().gain, -4.5f);
  // The load takes the whole band record, so the flags come back as EqBandFlags(3) along with the
  // gain.
  EXPECT_EQ(band->record().flags, driver::EqBandFlags(3));
  ASSERT_EQ(simple->LoadBandSettingsFromRegistry(0, &hres), automation::S_OK);
  double gain = 0;
  // SimpleEQ reads the same -4.5 back after its own load from the user tree.
  ASSERT_EQ(simple->GetEqGain(3, &gain), automation::S_OK);
  EXPECT_DOUBLE_EQ(gain, -4.5);
}

}  // namespace
}  // namespace vexoctrl
