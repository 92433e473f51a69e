// The re-apply chain: the engine when it can be created (nothing else is
// touched), else kreq's objects, else the built-in band engine and S/PDIF
// restore; the band table is the user's, else the driver tree's, else the
// defaults, written to the driver and saved for the user.
#include "VexoMon/reapply.h"

#include "driver/command_set.h"
#include "kreq/default_bands.h"
#include "kreq/eq_band_engine.h"
#include "kreq/simple_eq.h"
#include "kreq/simple_settings.h"
#include "tests/kreq/kreq_test_context.h"

namespace vexomon {
namespace {

using kreq::testing::KreqTest;

// Stands in for the program's surroundings: an engine that is there or not, and
// the library's objects (kreq's own classes on the test's driver) or none.
class FakeReapplyContext final : public ReapplyContext {
 public:
  explicit FakeReapplyContext(std::shared_ptr<kreq::KreqContext> context) : context_(std::move(context)) {}

  bool RestoreThroughServer() override {
    ++serverTries;
    return serverThere;
  }
  automation::Ref<automation::IDispatch> CreateLibraryObject(const std::string& progid) override {
    asked.push_back(progid);
    if (!libraryThere) return {};
    if (progid == "Kreq.SimpleSPDIF") return automation::MakeRef<kreq::SimpleSPDIF>(context_);
    if (progid == "Kreq.SimpleEQ") return automation::MakeRef<kreq::SimpleEQ>(context_);
    return {};
  }
  std::shared_ptr<kreq::KreqContext> BuiltInContext() override {
    ++builtInAsks;
    return context_;
  }

  bool serverThere = false;
  bool libraryThere = false;
  int serverTries = 0;
  int builtInAsks = 0;
  std::vector<std::string> asked;

 private:
  std::shared_ptr<kreq::KreqContext> context_;
};

class ReapplyTest : public KreqTest {
 protected:
  // Ten bands of `gainX100` hundredths of a decibel at `frequency` Hz.
  void StoreBands(int32_t select, int32_t frequency, int32_t gainX100) {
    std::vector<settings::Store::Write> writes;
    for (int32_t band = 0; band < 10; ++band) {
      const std::string key = kreq::CEQBandEngine::BandKey(band);
      writes.push_back({key, "Flags1", settings::Value::Number(static_cast<int32_t>(kreq::kDefaultBands[band].flags))});
      writes.push_back({key, "Freq1", settings::Value::Number(frequency + band)});
      writes.push_back({key, "BWx1001", settings::Value::Number(100)});
      writes.push_back({key, "Gainx1001", settings::Value::Number(gainX100)});
    }
    ASSERT_EQ(Look()->SetValues(select, writes), 0);
  }
  void StoreSpdif(int32_t select, uint8_t enabled, int32_t rate) {
    ASSERT_EQ(Look()->SetValues(select, {{"Settings", "CPL_SpdifTransmitterEnabledByUser", settings::Value::Bytes({enabled})},
                                         {"Settings", "CPL_FixedDigitalOutRate", settings::Value::Number(rate)}}),
              0);
  }
  // No settings stored and a new codec, for the next case of a table.
  void Fresh() {
    std::filesystem::remove(sandbox_.userDb());
    std::filesystem::remove(sandbox_.driverDb());
    UseDriver(board_.driver);
  }
  const std::vector<driver::EqBandRecord>& DriverBands() const { return simulated_->dsp().blocks().eqBands; }
};

TEST_F(ReapplyTest, WithTheEngineNothingElseIsTouched) {
  FakeReapplyContext context(context_);
  context.serverThere = true;
  context.libraryThere = true;
  StoreBands(settings::kSelectUser, 300, 250);
  const ReapplyResult result = Reapply(context);
  EXPECT_EQ(result.spdif, Restorer::kServer);
  EXPECT_EQ(result.equalizer, Restorer::kServer);
  EXPECT_EQ(context.serverTries, 1);
  EXPECT_TRUE(context.asked.empty());
  EXPECT_EQ(context.builtInAsks, 0);
  EXPECT_TRUE(device_->sent.empty());
}

// The same outcomes whether kreq's objects or the built-in pieces do the work.
TEST_F(ReapplyTest, TheBandTableIsTheUsersElseTheDriverTreesElseTheDefaults) {
  enum class Stored { kUser, kGlobal, kNone };
  struct Case {
    bool library;
    Stored stored;
  };
  for (const Case c : {Case{true, Stored::kUser}, Case{true, Stored::kGlobal}, Case{true, Stored::kNone},
                       Case{false, Stored::kUser}, Case{false, Stored::kGlobal}, Case{false, Stored::kNone}}) {
    SCOPED_TRACE(::testing::Message() << "library " << c.library << ", stored " << static_cast<int>(c.stored));
    Fresh();
    if (c.stored == Stored::kUser) {
      StoreBands(settings::kSelectUser, 300, 250);
      StoreBands(settings::kSelectDriver, 700, -400);
    }
    if (c.stored == Stored::kGlobal) StoreBands(settings::kSelectDriver, 700, -400);

    FakeReapplyContext context(context_);
    context.libraryThere = c.library;
    const ReapplyResult result = Reapply(context);
    const Restorer expected = c.library ? Restorer::kLibrary : Restorer::kBuiltIn;
    EXPECT_EQ(result.spdif, expected);
    EXPECT_EQ(result.equalizer, expected);
    EXPECT_EQ(context.asked, (std::vector<std::string>{"Kreq.SimpleSPDIF", "Kreq.SimpleEQ"}));
    EXPECT_EQ(context.builtInAsks, c.library ? 0 : 2);

    ASSERT_EQ(DriverBands().size(), 10u);
    EXPECT_EQ(device_->Count(driver::IOCTL_SET_EQ_BANDS), 1u);
    for (int32_t band = 0; band < 10; ++band) {
      SCOPED_TRACE(band);
      const driver::EqBandRecord& sent = DriverBands()[static_cast<size_t>(band)];
      switch (c.stored) {
        case Stored::kUser:
          EXPECT_EQ(sent.frequencyHz, 300 + band);
          EXPECT_FLOAT_EQ(sent.gain, 2.5f);
          break;
        case Stored::kGlobal:
          EXPECT_EQ(sent.frequencyHz, 700 + band);
          EXPECT_FLOAT_EQ(sent.gain, -4.0f);
          // A load is not a change: the user's keys stay empty.
          EXPECT_EQ(UserNumber(kreq::CEQBandEngine::BandKey(band), "Freq1"), -999);
          break;
        case Stored::kNone:
          EXPECT_EQ(sent.frequencyHz, kreq::kDefaultBands[static_cast<size_t>(band)].frequencyHz);
          EXPECT_EQ(sent.flags, kreq::kDefaultBands[static_cast<size_t>(band)].flags);
          // Saved for the user.
          EXPECT_EQ(UserNumber(kreq::CEQBandEngine::BandKey(band), "Freq1"),
                    kreq::kDefaultBands[static_cast<size_t>(band)].frequencyHz);
          break;
      }
    }
  }
}

TEST_F(ReapplyTest, SpdifIsSentOnlyWhenTheUsersChoiceDiffersFromTheDriver) {
  for (const bool library : {true, false}) {
    SCOPED_TRACE(library);
    Fresh();
    FakeReapplyContext context(context_);
    context.libraryThere = library;

    StoreSpdif(settings::kSelectUser, 1, 44100);
    (void)Reapply(context);
    EXPECT_EQ(simulated_->dsp().digital.spdifEnabled, 1u);
    EXPECT_EQ(simulated_->dsp().digital.sampleRateHz, 44100u);
    EXPECT_EQ(device_->Count(driver::IOCTL_SET_DIGITAL_SETTINGS), 1u);

    (void)Reapply(context);  // the driver already holds it
    EXPECT_EQ(device_->Count(driver::IOCTL_SET_DIGITAL_SETTINGS), 1u);
    EXPECT_EQ(device_->Count(driver::IOCTL_GET_DIGITAL_SETTINGS), 2u);
  }
}

TEST_F(ReapplyTest, WithoutADriverNothingIsWrittenAnywhere) {
  UseNoDriver();
  StoreSpdif(settings::kSelectUser, 1, 44100);
  for (const bool library : {true, false}) {
    FakeReapplyContext context(context_);
    context.libraryThere = library;
    (void)Reapply(context);
    // Init needs a driver, so no band key is saved.
    EXPECT_EQ(UserNumber(kreq::CEQBandEngine::BandKey(0), "Freq1"), -999);
  }
}

}  // namespace
}  // namespace vexomon
