// The sense engine as the engine's pin measurement sees it: what each device
// reads, the headphone amplifier's effect, the busy bit, noise and invalid
// results, and the decoding of sense-detail values.
#include <gtest/gtest.h>

#include "simulator/simulated_hardware.h"
#include "tests/simulator/codec_client.h"

namespace kdrv22a_sim::testing {
namespace {

// A fixed seed of 7 keeps any noise-dependent result repeatable.
class DefaultBoard : public ::testing::Test {
 protected:
  void SetUp() override {
    device = std::make_shared<SimulatedDevice>(LoadBoardFile(BoardPath("default")), 7);
    client = std::make_unique<CodecClient>(device);
  }
  int Jack(const char* name) { return device->board().FindJack(name); }
  // Writes state into bits 0..1 of register 0x68, which selects which pin pair the headphone
  // amplifier drives.
  void HeadphoneDrive(int state) { client->MaskedWrite(0, 0x68, static_cast<uint16_t>(state), 0, 1); }

  std::shared_ptr<SimulatedDevice> device;
  std::unique_ptr<CodecClient> client;
};

// The high byte is the detail type, and only type 0x0A is an impedance; the cases fit the low six
// bits times ten to the power of the top two bits: 0x85 is 5 * 100 = 500, 0x45 is 5 * 10 = 50, and
// 0xFF is 63 * 1000 = 63000.
TEST(SenseDetails, DecodesRawImpedanceOnly) {
  struct Case {
    uint16_t details;
    int32_t ohms;
  } cases[] = {
      {0x0A85, 500}, {0x0AFF, 63000}, {0x0A00, 0}, {0x0A3F, 63}, {0x0A45, 50},
      {0x0B85, -1},  // type 11 is not an impedance
      {0x0185, -1}, {0xFFFF, -1},
  };
  for (const auto& c : cases) EXPECT_EQ(DecodeImpedance(c.details), c.ohms) << std::hex << c.details;
}

// The values sit at the edges where the power of ten changes (63/64, 634, 5000/5001, 6351); the
// tolerance is ohms / 12 + 1, so 634 may come back within 53 and 6351 within 530.
TEST(SenseDetails, EncodingKeepsTheValueWithinOneStep) {
  for (uint32_t ohms : {0u, 7u, 63u, 64u, 250u, 500u, 634u, 1500u, 5000u, 5001u, 6351u, 22000u, 63000u}) {
    int32_t back = DecodeImpedance(EncodeImpedance(ohms));
    // Half a step of the chosen power of ten at most.
    EXPECT_NEAR(back, static_cast<int32_t>(ohms), ohms / 12 + 1) << ohms;
  }
  // 63000 is the largest value that can be encoded, so anything above it comes back as 63000.
  EXPECT_EQ(DecodeImpedance(EncodeImpedance(1000000)), 63000);  // saturates
}

// A fixed 500 ohms reads exactly 500 at the edge of the microphone window, and 200000 ohms
// saturates at 63000.
TEST_F(DefaultBoard, EachDeviceReadsInItsWindow) {
  struct Case {
    const char* device;
    int32_t lo, hi;  // -1, -1: no valid reading
  } cases[] = {
      {"open", -1, -1},      {"mic", 501, 5000},  {"speakers", 5001, 63000},
      {"line", 501, 5000},   {"500", 500, 500},   {"63000ohm", 63000, 63000},
      {"200000", 63000, 63000},
  };
  const int jack = Jack("rear-green");  // pins 35/36
  for (const auto& c : cases) {
    ASSERT_TRUE(device->Plug(jack, *ParsePluggedDevice(c.device)));
    int32_t ohms = client->MeasureImpedance(0, 0);
    EXPECT_GE(ohms, c.lo) << c.device;
    EXPECT_LE(ohms, c.hi) << c.device;
  }
}

// Function 1 measures pins 39/41 and gives a result only with drive state 2; state 1 drives pins
// 35/36 instead, and the final 0 checks that switching the amplifier off again loses the reading.
TEST_F(DefaultBoard, HeadphoneReadsInItsWindowOnlyWhileTheAmplifierDrivesThePin) {
  const int jack = Jack("front-green");  // pins 39/41 (function code 1)
  device->Plug(jack, {DeviceKind::kHeadphone, 0});
  struct Case {
    int driveState;  // register 0x68 bits 0..1: 1 pins 35/36, 2 pins 39/41
    bool inWindow;
  } cases[] = {{0, false}, {1, false}, {2, true}, {0, false}};
  for (const auto& c : cases) {
    HeadphoneDrive(c.driveState);
    int32_t ohms = client->MeasureImpedance(0, 1);
    if (c.inWindow) {
      EXPECT_GE(ohms, 100);
      EXPECT_LE(ohms, 500);
    } else {
      EXPECT_EQ(ohms, -1) << "drive state " << c.driveState;
    }
  }
}

// With 0x70 cleared, the write to 0x68 leaves bits 0..1 at 0, so the headphone pins are never
// driven and the measurement gives -1.
TEST_F(DefaultBoard, HeadphoneDriveNeedsTheVendorUnlock) {
  device->Plug(Jack("front-green"), {DeviceKind::kHeadphone, 0});
  client->Write(0, 0x70, 0);
  client->Write(0, 0x68, 2, true);  // locked: ignored
  EXPECT_EQ(client->ReadValue(0, 0x68) & 3, 0);
  EXPECT_EQ(client->MeasureImpedance(0, 1), -1);
}

TEST_F(DefaultBoard, PinsWithoutSenseGiveNoAcceptedResult) {
  device->Plug(Jack("front-pink"), {DeviceKind::kMicrophone, 0});  // pins 16/17 cannot measure
  EXPECT_EQ(client->MeasureImpedance(0, 6), -1);
  // After the failed attempt on function 6, bit 4 of 0x168 reads 0.
  EXPECT_EQ(client->Bit(0, 0x168, 4), 0);
  device->Plug(Jack("rear-pink"), {DeviceKind::kMicrophone, 0});  // pins 21/22 can
  EXPECT_GT(client->MeasureImpedance(0, 5), 500);
}

// The same device is reused for each count: function 0 is selected, bit 4 of 0x168 is set, and the
// cycle is started by writing 0x1000 straight to the hardware codec, so that writing does not
// itself read the register back and use up busy reads.
TEST_F(DefaultBoard, BusyBitStaysSetForTheConfiguredNumberOfReads) {
  for (int busy : {0, 1, 5, 40}) {
    device->hardware().SetBusyReads(busy);
    client->MaskedWrite(0, 0x166, 0, 0, 15);
    client->SetBit(0, 0x168, 4, 1);
    device->hardware().Codec(0)->Write(0, 0x24, 0x1000);  // start the cycle
    int setReads = 0;
    while (client->ReadValue(0, 0x24) & 0x1000) ++setReads;
    EXPECT_EQ(setReads, busy);
  }
}

TEST_F(DefaultBoard, ResultIsStaleUntilTheCycleEnds) {
  device->hardware().SetBusyReads(3);
  device->Plug(Jack("rear-green"), {DeviceKind::kOhms, 500});
  client->MaskedWrite(0, 0x166, 0, 0, 15);
  client->SetBit(0, 0x168, 4, 1);
  // The result register is read before the cycle starts; while bit 12 of 0x24 is still set, it
  // must still hold that old value.
  uint16_t before = client->ReadValue(0, 0x16A);
  device->hardware().Codec(0)->Write(0, 0x24, 0x1000);  // start without a read-back
  EXPECT_EQ(client->ReadValue(0, 0x16A), before);
  while (client->ReadValue(0, 0x24) & 0x1000) {
  }
  EXPECT_EQ(DecodeImpedance(client->ReadValue(0, 0x16A)), 500);
}

// Microphone readings are nominally 1500 ohms; the same seed must give the same 20 readings,
// another seed different ones, and both invalid and off-1500 readings must appear.
TEST(SenseNoise, SameSeedSameReadings) {
  auto run = [](uint32_t seed) {
    auto device = std::make_shared<SimulatedDevice>(LoadBoardFile(BoardPath("default")), seed);
    device->SetNoise(10, 0.3);
    device->Plug(0, {DeviceKind::kMicrophone, 0});
    CodecClient client(device);
    std::vector<int32_t> readings;
    for (int i = 0; i < 20; ++i) readings.push_back(client.MeasureImpedance(0, 0));
    return readings;
  };
  auto a = run(42);
  EXPECT_EQ(a, run(42));
  EXPECT_NE(a, run(43));
  int invalid = 0, spread = 0;
  for (int32_t r : a) {
    if (r < 0) ++invalid;
    else if (r != 1500) ++spread;
  }
  EXPECT_GT(invalid, 0);
  EXPECT_GT(spread, 0);
}

// An invalid share of 1.0 makes every cycle fail, even for powered speakers, which otherwise
// always give a reading.
TEST(SenseNoise, InvalidShareOfOneNeverGivesAReading) {
  auto device = std::make_shared<SimulatedDevice>(LoadBoardFile(BoardPath("default")), 3);
  device->SetNoise(0, 1.0);
  device->Plug(0, {DeviceKind::kPoweredSpeakers, 0});
  CodecClient client(device);
  for (int i = 0; i < 12; ++i) EXPECT_EQ(client.MeasureImpedance(0, 0), -1);
}

// A worn plug: readings around the microphone's 1500 ohms with a spread, a
// share of cycles without a result, repeatable from the seed, and nothing of
// it leaking into a well-plugged device beside it.
TEST(LoosePlug, NoisyAndPartlyInvalidAroundTheMicrophoneValue) {
  // 200 cycles per run, so the share and mean checks below have room; the seed alone decides the
  // sequence.
  auto run = [](uint32_t seed, const char* name) {
    auto device = std::make_shared<SimulatedDevice>(LoadBoardFile(BoardPath("default")), seed);
    device->Plug(0, *ParsePluggedDevice(name));
    CodecClient client(device);
    std::vector<int32_t> readings;
    for (int i = 0; i < 200; ++i) readings.push_back(client.MeasureImpedance(0, 0));
    return readings;
  };
  auto a = run(5, "loose");
  EXPECT_EQ(a, run(5, "loose"));
  EXPECT_NE(a, run(6, "loose"));
  int invalid = 0, off = 0;
  double sum = 0;
  for (int32_t r : a) {
    if (r < 0) {
      ++invalid;
      continue;
    }
    sum += r;
    if (r != 1500) ++off;
    EXPECT_GE(r, 501);  // always within the microphone window
    EXPECT_LE(r, 5000);
  }
  const int valid = static_cast<int>(a.size()) - invalid;
  // 30 % of 200 cycles: well away from none and from all.
  EXPECT_GT(invalid, 30);
  EXPECT_LT(invalid, 90);
  // Most valid readings must differ from 1500, yet their mean stays within 60 of it.
  EXPECT_GT(off, valid / 2);
  EXPECT_NEAR(sum / valid, 1500, 60);
  for (int32_t r : run(5, "mic")) EXPECT_EQ(r, 1500);  // the plain microphone stays exact
}

// Each name parses, and the name given back for the parsed device parses to the same device;
// "loosely" is rejected, so a name that only starts with "loose" does not match.
TEST(LoosePlug, NameRoundTrips) {
  struct Case {
    const char* text;
    DeviceKind kind;
  } cases[] = {{"loose", DeviceKind::kLooseMicrophone}, {"mic", DeviceKind::kMicrophone},
               {"headphones", DeviceKind::kHeadphone}, {"amplifier", DeviceKind::kPoweredSpeakers},
               {"line", DeviceKind::kLineSource}, {"none", DeviceKind::kOpen}};
  for (const auto& c : cases) {
    auto d = ParsePluggedDevice(c.text);
    ASSERT_TRUE(d) << c.text;
    EXPECT_EQ(d->kind, c.kind) << c.text;
    EXPECT_EQ(ParsePluggedDevice(PluggedDeviceName(*d)), d) << c.text;
  }
  EXPECT_FALSE(ParsePluggedDevice("loosely"));
}

// Model 07 board, seed 1.
class Model07Board : public ::testing::Test {
 protected:
  void SetUp() override {
    device = std::make_shared<SimulatedDevice>(LoadBoardFile(BoardPath("model07")), 1);
    client = std::make_unique<CodecClient>(device);
  }
  std::shared_ptr<SimulatedDevice> device;
  std::unique_ptr<CodecClient> client;
};

// Function 1 reads a headphone in its window here without any write to 0x68, unlike on the default
// board; function 0 on rear-green gives -1 with headphones, and function 5 gives -1 because it is
// not a sense pin on this board.
TEST_F(Model07Board, HeadphoneOutputHasItsAmplifierWiredIn) {
  device->Plug(device->board().FindJack("front-headphone"), {DeviceKind::kHeadphone, 0});
  int32_t ohms = client->MeasureImpedanceOnModel(0, 1, false);
  EXPECT_GE(ohms, 100);
  EXPECT_LE(ohms, 500);
  device->Plug(device->board().FindJack("rear-green"), {DeviceKind::kHeadphone, 0});
  EXPECT_EQ(client->MeasureImpedanceOnModel(0, 0, false), -1);
  device->Plug(device->board().FindJack("rear-pink"), {DeviceKind::kMicrophone, 0});
  EXPECT_EQ(client->MeasureImpedanceOnModel(0, 5, false), -1);  // not a sense pin on this model
}

}  // namespace
}  // namespace kdrv22a_sim::testing
