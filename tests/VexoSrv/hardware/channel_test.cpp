// Channels of a pin group and their buffer delay, on the simulated codec.
#include "VexoSrv/hardware/channel.h"
#include "VexoSrv/hardware/pins.h"
#include "automation/object.h"
#include "tests/VexoSrv/hardware/hardware_test_env.h"
#include "tests/support/status_assertions.h"

namespace vexosrv::testing {
namespace {

using automation::E_INVALIDARG;
using automation::E_POINTER;
using automation::MakeRef;
using automation::S_OK;

class ChannelTest : public HardwareTest {
 protected:
  // Every channel made here gets hardware pin number 41 on codec 0, and only the channel index and
  // parent pin vary; a failed Init is reported but the test goes on with the channel.
  automation::Ref<Channel> MakeChannel(int16_t index, int16_t pin) {
    auto channel = MakeRef<Channel>(app_->context());
    EXPECT_EQ(channel->Init(index, 41, pin, 0), S_OK);
    return channel;
  }
};

TEST_F(ChannelTest, InitStoresItsFields) {
  Start("default");
  auto channel = MakeRef<Channel>(app_->context());
  ASSERT_EQ(channel->Init(1, 41, 1, 0), S_OK);
  int16_t index = -1, hw = -1, pin = -1, codec = -1;
  EXPECT_SUCCEEDED(channel->get_ChannelIndex(&index));
  EXPECT_SUCCEEDED(channel->get_HwPinNumber(&hw));
  EXPECT_SUCCEEDED(channel->get_ParentPinIndex(&pin));
  EXPECT_SUCCEEDED(channel->get_ParentCodecIndex(&codec));
  EXPECT_EQ(index, 1);
  EXPECT_EQ(hw, 41);
  EXPECT_EQ(pin, 1);
  EXPECT_EQ(codec, 0);
  // A null out pointer is refused before anything is written.
  EXPECT_EQ(channel->get_HwPinNumber(nullptr), E_POINTER);
}

// The select value in the cases is the parent pin times two plus the channel index, so channel 1
// of pin 1 gives 3 and channel 0 of pin 7 gives 14.
TEST_F(ChannelTest, BufferDelaySelectsTheChannelThenUsesAFiveBitField) {
  struct {
    int16_t channel;
    int16_t pin;
    int16_t put;
    uint16_t select;  // bits 0..4 of 0x166
    int16_t readBack;
  } const cases[] = {
      {0, 0, 7, 0, 7}, {1, 0, 31, 1, 31}, {1, 1, 12, 3, 12}, {0, 7, 40, 14, 8},  // 40 loses bit 5
  };
  Start("default");
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "channel " << c.channel << " of pin " << c.pin);
    auto channel = MakeChannel(c.channel, c.pin);
    ASSERT_EQ(channel->put_BufferDelays(c.put), S_OK);
    EXPECT_EQ(Peek(0x166) & 0x1F, c.select);
    // The delay sits in bits 5 to 9 of register 0x168, and it is checked against the value
    // expected after truncation, not against the value put.
    EXPECT_EQ((Peek(0x168) >> 5) & 0x1F, static_cast<uint16_t>(c.readBack));
    Poke(0x70, 0x5A5A);
    Poke(0x166, 0);  // the get selects again
    int16_t delay = -1;
    ASSERT_EQ(channel->get_BufferDelays(&delay), S_OK);
    EXPECT_EQ(delay, c.readBack);
    // The select bits cleared just above are back, so get_BufferDelays writes the channel
    // selection before it reads the field.
    EXPECT_EQ(Peek(0x166) & 0x1F, c.select);
  }
}

TEST_F(ChannelTest, NegativeDelayIsRefusedAndTouchesNothing) {
  Start("default");
  auto channel = MakeChannel(0, 1);
  ForgetRequests();
  // The refusal comes before any register request, because the request log cleared above stays
  // empty.
  EXPECT_EQ(channel->put_BufferDelays(-1), E_INVALIDARG);
  EXPECT_TRUE(Accesses().empty());
  EXPECT_EQ(channel->get_BufferDelays(nullptr), E_POINTER);
}

// The codec has 15 pins, indexed 0 to 14, so parent pin 15 cannot be found and both calls fail
// before any register access.
TEST_F(ChannelTest, MissingParentPinFailsWithoutRegisterTraffic) {
  Start("default");
  auto channel = MakeChannel(0, 15);
  ForgetRequests();
  int16_t delay = -1;
  EXPECT_NE(channel->get_BufferDelays(&delay), S_OK);
  // A failed get leaves the caller's variable as it was.
  EXPECT_EQ(delay, -1);
  EXPECT_NE(channel->put_BufferDelays(3), S_OK);
  EXPECT_TRUE(Accesses().empty());
}

}  // namespace
}  // namespace vexosrv::testing
