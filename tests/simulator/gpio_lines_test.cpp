// GPIO lines as hardware: plug switches through their polarity, sticky
// latching, outputs and open drain, the power bit, EAPD and VREFOUT lines, the
// jack-detect multiplexer and the BIOS presence word.
#include <gtest/gtest.h>

#include "tests/simulator/codec_client.h"

namespace kdrv22a_sim::testing {
namespace {

constexpr uint16_t kConfig = 0x4C, kPolarity = 0x4E, kSticky = 0x50, kStatus = 0x54, kPower = 0x3E;

class BoardFixture : public ::testing::Test {
 protected:
  void Load(const char* name) {
    device = std::make_shared<SimulatedDevice>(LoadBoardFile(BoardPath(name)), 1);
    client = std::make_unique<CodecClient>(device);
  }
  void PowerGpio() { client->SetBit(0, kPower, 8, 0); }
  void Plug(const char* jack, DeviceKind kind) {
    ASSERT_TRUE(device->Plug(device->board().FindJack(jack), {kind, 0})) << jack;
  }
  std::shared_ptr<SimulatedDevice> device;
  std::unique_ptr<CodecClient> client;
};

class DefaultBoardGpio : public BoardFixture {
 protected:
  void SetUp() override {
    Load("default");
    PowerGpio();
  }
};

TEST_F(DefaultBoardGpio, PowerBitGatesTheInputs) {
  client->SetBit(0, kPower, 8, 1);
  EXPECT_EQ(client->Bit(0, kPower, 0), 0);
  EXPECT_EQ(client->MaskedRead(0, kStatus, 0, 3), 0);
  client->SetBit(0, kPower, 8, 0);
  EXPECT_EQ(client->Bit(0, kPower, 0), 1);
  EXPECT_NE(client->MaskedRead(0, kStatus, 0, 3), 0);  // unplugged active-low switches read high
}

TEST_F(DefaultBoardGpio, PlugSwitchLevelFollowsPolarity) {
  // front-green's switch on gpio0 pulls the line low while a plug is in.
  struct Case {
    bool plugged;
    int polarityBit;  // 1: not inverted, 0: inverted
    int status;
  } cases[] = {{false, 1, 1}, {true, 1, 0}, {false, 0, 0}, {true, 0, 1}};
  for (const auto& c : cases) {
    Plug("front-green", c.plugged ? DeviceKind::kHeadphone : DeviceKind::kOpen);
    client->SetBit(0, kPolarity, 0, c.polarityBit);
    EXPECT_EQ(client->Bit(0, kStatus, 0), c.status) << c.plugged << " " << c.polarityBit;
  }
}

TEST_F(DefaultBoardGpio, StickyInputLatchesUntilCleared) {
  client->SetBit(0, kPolarity, 1, 0);  // inverted: a plug reads 1
  client->SetBit(0, kSticky, 1, 1);
  EXPECT_EQ(client->Bit(0, kStatus, 1), 0);
  Plug("front-pink", DeviceKind::kMicrophone);
  Plug("front-pink", DeviceKind::kOpen);  // a short plug-in between two polls
  EXPECT_EQ(client->Bit(0, kStatus, 1), 1);
  client->SetBit(0, kStatus, 1, 0);  // clear the latch
  EXPECT_EQ(client->Bit(0, kStatus, 1), 0);
  Plug("front-pink", DeviceKind::kMicrophone);
  client->SetBit(0, kStatus, 1, 0);  // still plugged: clearing does not hide it
  EXPECT_EQ(client->Bit(0, kStatus, 1), 1);
  client->SetBit(0, kSticky, 1, 0);
  Plug("front-pink", DeviceKind::kOpen);
  EXPECT_EQ(client->Bit(0, kStatus, 1), 0);  // not sticky: follows the switch
}

TEST_F(DefaultBoardGpio, OutputPowersUpOpenDrainAndReleased) {
  client->SetBit(0, kConfig, 0, 0);
  EXPECT_FALSE(device->hardware().Codec(0)->DrivenLevel(0).has_value());
}

TEST_F(DefaultBoardGpio, OutputsHoldTheirLevelAndIgnoreTheSwitch) {
  client->SetBit(0, kConfig, 0, 0);  // gpio0 becomes an output
  client->SetBit(0, kPolarity, 0, 0);  // push-pull
  for (int level : {1, 0, 1}) {
    client->SetBit(0, kStatus, 0, level);
    Plug("front-green", level ? DeviceKind::kHeadphone : DeviceKind::kOpen);
    EXPECT_EQ(client->Bit(0, kStatus, 0), level);
    EXPECT_EQ(device->hardware().Codec(0)->DrivenLevel(0), level);
  }
  // Tristate: open drain at level 0 releases the line; a 1 is still driven.
  client->SetBit(0, kPolarity, 0, 1);
  client->SetBit(0, kStatus, 0, 0);
  EXPECT_FALSE(device->hardware().Codec(0)->DrivenLevel(0).has_value());
  client->SetBit(0, kStatus, 0, 1);
  EXPECT_EQ(device->hardware().Codec(0)->DrivenLevel(0), 1);
}

TEST_F(DefaultBoardGpio, EapdAndVrefoutLines) {
  // EAPD: bit 11 of 0x74 makes it an output, bit 15 is its level.
  client->SetBit(0, 0x74, 11, 1);
  client->SetBit(0, 0x74, 15, 1);
  EXPECT_EQ(device->hardware().Codec(0)->DrivenLevel(4), 1);
  client->SetBit(0, 0x74, 11, 0);
  EXPECT_FALSE(device->hardware().Codec(0)->DrivenLevel(4).has_value());
  // VREFOUT is read through the sense logic (function 13 on the full model).
  auto vrefLevel = [this] {
    client->MaskedWrite(0, 0x166, 13, 1, 4);
    client->SetBit(0, 0x168, 4, 1);
    client->SetBit(0, 0x24, 12, 1);
    return client->MaskedRead(0, 0x16A, 8, 12) != 0 ? 1 : 0;
  };
  struct Case {
    int mode;
    int level;
  } cases[] = {{3, 0}, {2, 1}, {1, 1}, {3, 0}};
  for (const auto& c : cases) {
    client->MaskedWrite(0, 0x6E, static_cast<uint16_t>(c.mode), 14, 15);
    EXPECT_EQ(vrefLevel(), c.level) << "mode " << c.mode;
  }
}

TEST_F(DefaultBoardGpio, PresenceWordCarriesRearJacksByColour) {
  struct Case {
    const char* jack;
    uint16_t bit;
  } cases[] = {{"rear-green", 0x0020}, {"rear-blue", 0x0040}, {"rear-pink", 0x0080}, {"rear-yellow", 0x0100}};
  for (const auto& c : cases) Plug(c.jack, DeviceKind::kOpen);
  for (const auto& c : cases) {
    Plug(c.jack, DeviceKind::kMicrophone);
    uint16_t word = 0;
    ASSERT_EQ(client->ReadBiosWord(&word), 0);
    EXPECT_EQ(word, c.bit) << c.jack;
    Plug(c.jack, DeviceKind::kOpen);
  }
  Plug("front-green", DeviceKind::kHeadphone);  // a GPIO switch, not in the word
  uint16_t word = 0xFFFF;
  client->ReadBiosWord(&word);
  EXPECT_EQ(word, 0);
}

class JackMuxBoard : public BoardFixture {
 protected:
  void SetUp() override {
    Load("jackmux");
    PowerGpio();
    client->SetBit(0, kConfig, 3, 0);  // gpio3 drives the multiplexer,
    client->SetBit(0, kPolarity, 3, 0);  // push-pull
    client->SetBit(0, kPolarity, 1, 0);  // switches pull low: invert so a plug reads 1
  }
  int SwitchSeen(int select) {
    client->SetBit(0, kStatus, 3, select);
    return client->Bit(0, kStatus, 1);
  }
};

TEST_F(JackMuxBoard, SelectLineChoosesWhichSwitchIsSeen) {
  struct Case {
    bool headphone, mic;
    int seenAt0, seenAt1;
  } cases[] = {{false, false, 0, 0}, {true, false, 1, 0}, {false, true, 0, 1}, {true, true, 1, 1}};
  for (const auto& c : cases) {
    Plug("front-green", c.headphone ? DeviceKind::kHeadphone : DeviceKind::kOpen);
    Plug("front-pink", c.mic ? DeviceKind::kMicrophone : DeviceKind::kOpen);
    EXPECT_EQ(SwitchSeen(0), c.seenAt0);
    EXPECT_EQ(SwitchSeen(1), c.seenAt1);
  }
}

TEST_F(JackMuxBoard, UndrivenSelectLineShowsStateZero) {
  client->SetBit(0, kConfig, 3, 1);  // select line back to input: its pull-down wins
  Plug("front-pink", DeviceKind::kMicrophone);
  EXPECT_EQ(client->Bit(0, kStatus, 1), 0);
  Plug("front-green", DeviceKind::kHeadphone);
  EXPECT_EQ(client->Bit(0, kStatus, 1), 1);
}

TEST_F(BoardFixture, Model07HasOnlyTwoGpioLines) {
  Load("model07");
  PowerGpio();
  client->Write(0, kConfig, 0xFFFF);
  EXPECT_EQ(client->ReadValue(0, kConfig), 0x0003);
  // The headphone switch closes to the supply.
  Plug("front-headphone", DeviceKind::kHeadphone);
  EXPECT_EQ(client->Bit(0, kStatus, 1), 1);
  Plug("front-headphone", DeviceKind::kOpen);
  EXPECT_EQ(client->Bit(0, kStatus, 1), 0);
}

TEST_F(BoardFixture, DaisyChainFrontPlugCutsOffTheRearJack) {
  Load("daisychain");
  PowerGpio();
  client->MaskedWrite(0, 0x68, 1, 0, 1);  // headphone amplifier on pins 35/36
  // rear-green starts with speakers in it.
  EXPECT_GT(client->MeasureImpedance(0, 0), 5000);
  Plug("front-green", DeviceKind::kHeadphone);
  int32_t ohms = client->MeasureImpedance(0, 0);
  EXPECT_GE(ohms, 100);
  EXPECT_LE(ohms, 500);
  // Each jack still has its own switch.
  EXPECT_EQ(client->Bit(0, kStatus, 0), 0);
  EXPECT_EQ(client->Bit(0, kStatus, 1), 0);
  Plug("front-green", DeviceKind::kOpen);
  EXPECT_GT(client->MeasureImpedance(0, 0), 5000);
  Plug("rear-green", DeviceKind::kOpen);
  EXPECT_EQ(client->MeasureImpedance(0, 0), -1);
}

TEST_F(BoardFixture, MicrophoneBiasInvertsTheSwitchItFeeds) {
  Load("docking");
  PowerGpio();
  client->SetBit(0, kConfig, 2, 0);  // gpio2: bias output, push-pull
  client->SetBit(0, kPolarity, 2, 0);
  struct Case {
    int bias;
    bool plugged;
    int line;  // electrical level of gpio1 (not inverted by the polarity register)
  } cases[] = {{0, false, 1}, {0, true, 0}, {1, false, 0}, {1, true, 1}};
  for (const auto& c : cases) {
    client->SetBit(0, kStatus, 2, c.bias);
    Plug("side-mic", c.plugged ? DeviceKind::kMicrophone : DeviceKind::kOpen);
    EXPECT_EQ(client->Bit(0, kStatus, 1), c.line) << c.bias << " " << c.plugged;
  }
}

}  // namespace
}  // namespace kdrv22a_sim::testing
