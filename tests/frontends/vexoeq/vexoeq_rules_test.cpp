// The equalizer window's rules: preset curves, start frequencies and shapes, how
// typed texts are read, the skins; and the sender that keeps the window from
// waiting for the driver.
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <vector>

#include "frontends/vexoeq/band_sender.h"
#include "frontends/vexoeq/eq_rules.h"

namespace vexoeq {
namespace {

TEST(PresetGains, TenBandsGiveTheCurvesWholeDecibels) {
  struct Case {
    int preset;
    std::vector<int> gains;
  };
  const Case cases[] = {
      {0, {9, 8, 3, -3, -7, -7, -4, 1, 4, 2}},
      {1, {7, 6, 1, -4, -7, -6, -1, 4, 7, 3}},
      {2, {0, 2, 0, -2, -4, -3, 0, 3, 3, -3}},
      {3, {-2, -2, -2, -3, -2, 1, 4, 6, 3, -7}},
  };
  for (const Case& c : cases) EXPECT_EQ(PresetGains(c.preset, 10), c.gains) << kPresets[c.preset].caption;
}

TEST(PresetGains, FewerBandsWalkTheWholeCurveAndOneBandTakesItsStart) {
  // Five bands: x = 0, 1, 2, 3, 4, the same points as bands 0, ... of a 17-band curve.
  EXPECT_EQ(PresetGains(0, 5).front(), 9);
  EXPECT_EQ(PresetGains(0, 5).size(), 5u);
  EXPECT_EQ(PresetGains(0, 1), std::vector<int>{9});
  EXPECT_TRUE(PresetGains(0, 0).empty());
  EXPECT_TRUE(PresetGains(4, 10).empty());
}

TEST(StartFrequencies, DivideDownFrom16kHzRoundingHalfToEven) {
  EXPECT_EQ(StartFrequencies(10), (std::vector<int>{31, 62, 125, 250, 500, 1000, 2000, 4000, 8000, 16000}));
  // 20 / 6 is nearest 3.
  EXPECT_EQ(StartFrequencies(6), (std::vector<int>{66, 198, 593, 1778, 5333, 16000}));
  // 20 / 8 = 2.5 rounds to 2.
  EXPECT_EQ(StartFrequencies(8).front(), 125);
  EXPECT_EQ(StartFrequencies(1), std::vector<int>{16000});
  EXPECT_TRUE(StartFrequencies(0).empty());
}

TEST(StartShape, ShelvesAtTheEndsBandsBetween) {
  EXPECT_STREQ(StartShapeOf(0, 10).type, "Lo Shelf");
  EXPECT_EQ(StartShapeOf(0, 10).bandwidth, 1.0);
  EXPECT_STREQ(StartShapeOf(9, 10).type, "Hi Shelf");
  EXPECT_EQ(StartShapeOf(9, 10).bandwidth, 1.0);
  EXPECT_STREQ(StartShapeOf(4, 10).type, "Band");
  EXPECT_EQ(StartShapeOf(4, 10).bandwidth, 2.0);
  // A single band is the lowest: a low shelf.
  EXPECT_STREQ(StartShapeOf(0, 1).type, "Lo Shelf");
}

TEST(TypedGain, HeldToTheSliderAndShownWithOneDecimal) {
  struct Case {
    const char* text;
    std::optional<int> tenths;
    const char* shown;  // what the text then shows
  };
  const Case cases[] = {
      {"15", 90, "9.0"},       {"-25", -200, "-20.0"}, {"3.46", 35, "3.5"}, {"0", 0, "0.0"},
      {"0.0", 0, "0.0"},       {"-0", 0, "0.0"},       {"2 dB", 20, "2.0"}, {"1e1", 90, "9.0"},
      {"abc", std::nullopt, ""}, {"", std::nullopt, ""}, {"-", std::nullopt, ""}, {".", std::nullopt, ""},
  };
  for (const Case& c : cases) {
    const std::optional<int> tenths = ScaledValueFromText(c.text, 10, kGainBottom, kGainTop);
    EXPECT_EQ(tenths, c.tenths) << c.text;
    if (tenths) {
      EXPECT_EQ(FormatGain(*tenths / 10.0), QString(c.shown)) << c.text;
    }
  }
}

TEST(TypedFrequencyAndBandwidth, HeldToTheirSliders) {
  EXPECT_EQ(FrequencyFromText("1000", kFrequencyMin, kFrequencyMax), 1000);
  EXPECT_EQ(FrequencyFromText("99999", kFrequencyMin, kFrequencyMax), kFrequencyMax);
  EXPECT_EQ(FrequencyFromText("10", kFrequencyMin, kFrequencyMax), kFrequencyMin);
  // Too short, zero, or no number: ignored.
  EXPECT_EQ(FrequencyFromText("8", kFrequencyMin, kFrequencyMax), std::nullopt);
  EXPECT_EQ(FrequencyFromText("00", kFrequencyMin, kFrequencyMax), std::nullopt);
  EXPECT_EQ(FrequencyFromText("Hz", kFrequencyMin, kFrequencyMax), std::nullopt);
  EXPECT_EQ(FormatFrequency(62), "62");
  EXPECT_EQ(FrequencyLabel(1000), "1000 Hz");

  EXPECT_EQ(ScaledValueFromText("2", 100, kBandwidthMin, kBandwidthMax), 200);
  EXPECT_EQ(ScaledValueFromText("1.234", 100, kBandwidthMin, kBandwidthMax), 123);
  EXPECT_EQ(ScaledValueFromText("9", 100, kBandwidthMin, kBandwidthMax), kBandwidthMax);
  EXPECT_EQ(FormatBandwidth(1.0), "1.00");
}

TEST(DraggedGain, ShowsTheNearestWholeDecibel) {
  EXPECT_EQ(DragGainText(27), "3.0");
  EXPECT_EQ(DragGainText(-44), "-4.0");
  EXPECT_EQ(DragGainText(-4), "0.0");
  EXPECT_EQ(PlainNumber(-2.5), "-2.5");
  EXPECT_EQ(PlainNumber(9), "9");
}

TEST(Skins, IndexGivesGreyOrAHue) {
  EXPECT_TRUE(SkinLookOf(1).valid && SkinLookOf(1).gray);
  EXPECT_TRUE(SkinLookOf(2).valid && !SkinLookOf(2).gray);
  EXPECT_EQ(SkinLookOf(2).hue, 0);
  EXPECT_EQ(SkinLookOf(3).hue, 150);
  for (int index : {0, 4, -1}) EXPECT_FALSE(SkinLookOf(index).valid) << index;
}

// A driver that takes its time, until the test lets it go.
class SlowTarget : public BandTarget {
 public:
  int32_t SetGain(int band, double dB) override { return Record(band, dB); }
  int32_t SetFrequency(int band, int hertz) override { return Record(band, hertz); }
  int32_t SetBandwidth(int band, double width) override { return Record(band, width); }

  void Hold() { std::lock_guard lock(m_); held_ = true; }
  void Release() {
    { std::lock_guard lock(m_); held_ = false; }
    cv_.notify_all();
  }
  void WaitUntilBusy() {
    std::unique_lock lock(m_);
    cv_.wait(lock, [this] { return waiting_; });
  }
  std::vector<std::pair<int, double>> calls() {
    std::lock_guard lock(m_);
    return calls_;
  }
  int32_t answer = 0;

 private:
  int32_t Record(int band, double value) {
    std::unique_lock lock(m_);
    waiting_ = true;
    cv_.notify_all();
    cv_.wait(lock, [this] { return !held_; });
    waiting_ = false;
    calls_.emplace_back(band, value);
    return answer;
  }
  std::mutex m_;
  std::condition_variable cv_;
  bool held_ = false;
  bool waiting_ = false;
  std::vector<std::pair<int, double>> calls_;
};

TEST(BandSender, ABusyDriverGetsTheNewestValueOfEachBandAndNeverLosesTheLast) {
  SlowTarget target;
  target.Hold();
  BandSender sender(target);
  sender.Post(BandSender::Kind::Gain, 0, 1.0);
  target.WaitUntilBusy();  // band 0's first value is on its way, the driver holds it
  // A fast drag of band 0 and one change of band 1 while the driver is busy:
  // none of these calls waits.
  for (int step = 2; step <= 9; ++step) sender.Post(BandSender::Kind::Gain, 0, step);
  sender.Post(BandSender::Kind::Gain, 1, -3.0);
  target.Release();
  sender.Flush();
  const auto calls = target.calls();
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0], std::make_pair(0, 1.0));
  EXPECT_EQ(calls[1], std::make_pair(0, 9.0));  // the newest, the ones between overtaken
  EXPECT_EQ(calls[2], std::make_pair(1, -3.0));
  const BandSender::Counts counts = sender.counts();
  EXPECT_EQ(counts.posted, 10u);
  EXPECT_EQ(counts.sent, 3u);
  EXPECT_EQ(counts.replaced, 7u);
}

TEST(BandSender, FailuresAreCountedAndTheRestStillGoesOut) {
  SlowTarget target;
  target.answer = static_cast<int32_t>(0x80004005);
  BandSender sender(target);
  sender.Post(BandSender::Kind::Gain, 2, 4.0);
  sender.Post(BandSender::Kind::Frequency, 2, 1000);
  sender.Post(BandSender::Kind::Bandwidth, 2, 2.0);
  // Stop sends what is left before the thread ends; later changes are dropped.
  sender.Stop();
  sender.Post(BandSender::Kind::Gain, 2, 5.0);
  EXPECT_EQ(target.calls().size(), 3u);
  EXPECT_EQ(sender.counts().failed, 3u);
  EXPECT_EQ(sender.counts().posted, 3u);
}

}  // namespace
}  // namespace vexoeq
