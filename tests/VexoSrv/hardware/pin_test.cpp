// A pin's identity, capabilities, selectors, output multiplexer, mutes and
// sharing, on the in-process simulated codec.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "VexoSrv/hardware/channel.h"
#include "VexoSrv/hardware/pin.h"
#include "VexoSrv/hardware/pin_capabilities.h"
#include "VexoSrv/sensing/jack.h"
#include "automation/error_info.h"
#include "tests/VexoSrv/hardware/hardware_test_env.h"
#include "tests/support/status_assertions.h"

namespace vexosrv::testing {
namespace {

using automation::E_INVALIDARG;
using automation::E_POINTER;
using automation::E_UNEXPECTED;
using automation::Ref;
using automation::S_OK;
using F = PinCapabilities;

// All capability bits together; only the model09 row for fc 0 expects every one of them.
constexpr uint8_t kAll = F::kAllFlags;

// One expected row of LookUpPinCapabilities for a function code and chip: the pin's name, its
// hardware pin numbers and its capability bits.
struct CapabilityCase {
  int fc;
  AC97CodecID chip;
  std::string name;
  std::vector<int16_t> channels;
  uint8_t flags;
};

// The rows whose differences between models are easiest to get wrong.
const CapabilityCase kCapabilityCases[] = {
    {0, kCodecModel09, "Pins 35/36", {35, 36}, kAll},
    {0, kCodecModel06, "Pins 35/36 - Line out", {35, 36}, F::kCanMeasureImpedance},
    {0, kCodecModel08, "Pins 35/36 - Line out", {35, 36}, 0},
    {1, kCodecModel04, "Pins 39/41 - Headphone out", {39, 41}, F::kHasHeadphoneDrive},
    {1, kCodecModel07, "Pins 39/41 - Headphone out", {39, 41}, F::kHasHeadphoneDrive | F::kCanMeasureImpedance},
    {1, kCodecModel05, "Pins 39/41 - Headphone out", {39, 41}, 0},
    {1, kCodecModel01, "Not Populated", {39, 41}, 0},
    {2, kCodecModel09, "Pins 43/44", {43, 44},
     F::kIsQuorantJack | F::kHasStereoMicPre | F::kHasSplitMute | F::kCanMeasureImpedance},
    {2, kCodecModel07, "Not Populated", {}, F::kCanMeasureImpedance},
    {2, kCodecModel12, "Not Populated", {}, 0},
    {3, kCodecModel04, "Pin 48 - SPDIF Out", {48}, 0},
    {3, kCodecModel08, "Not populated", {}, 0},
    {4, kCodecModel11, "Pin 13 - Phone In", {13}, 0},
    {5, kCodecModel09, "Pins 21/22", {21, 22},
     F::kHasStereoMicPre | F::kIsQuorantJack | F::kCanMeasureImpedance | F::kHasSplitMute},
    {5, kCodecModel06, "Pins 21/22", {21, 22}, F::kHasStereoMicPre},
    {5, kCodecModel07, "Pin 21 - Mic 1", {21}, 0},
    {6, kCodecModel09, "Pins 16/17", {16, 17}, F::kHasStereoMicPre | F::kHasSplitMute},
    {6, kCodecModel01, "Not Populated", {}, 0},
    {6, kCodecModel07, "Pin 22 - Mic2", {22}, 0},
    {7, kCodecModel09, "Pins 23/24", {23, 24}, F::kIsQuorantJack | F::kCanMeasureImpedance | F::kHasSplitMute},
    {7, kCodecModel07, "Pins 23/24", {23, 24}, 0},
    {8, kCodecModel09, "Pins 18/20 - CD In", {18, 20}, F::kHasSplitMute},
    {8, kCodecModel02, "Pins 18/20 - CD In", {18, 20}, 0},
    {9, kCodecModel01, "Not Populated", {}, 0},
    {9, kCodecModel07, "Pins 16/17 - Video In", {16, 17}, 0},
    {10, kCodecModel09, "Pins 14/15 - Aux In", {14, 15}, F::kHasSplitMute},
    {11, kCodecModel09, "Pin 37 - Mono Out", {37}, 0},
    {12, kCodecModel09, "Pin 47 - SPDIF In", {47}, 0},
    {12, kCodecModel07, "Not Populated", {}, 0},
    {13, kCodecModel03, "Pin 28 - VRefOut", {28}, 0},
    {14, kCodecModel09, "Pin 12 - PC Beep", {12}, 0},
    // A chip outside the family takes the rows for other models.
    {0, static_cast<AC97CodecID>(0), "Pins 35/36 - Line out", {35, 36}, 0},
    {5, static_cast<AC97CodecID>(0x4252), "Pin 21 - Mic 1", {21}, 0},
};

TEST(PinCapabilitiesTest, RowPerFunctionCodeAndModel) {
  for (const CapabilityCase& c : kCapabilityCases) {
    SCOPED_TRACE("fc " + std::to_string(c.fc) + " chip " + std::to_string(c.chip));
    const PinCapabilities& caps = LookUpPinCapabilities(c.fc, c.chip);
    EXPECT_EQ(caps.name, c.name);
    EXPECT_EQ(caps.flags, c.flags);
    // The channel array has a fixed size; only the first ChannelCount entries are real, so just
    // those are copied for comparison.
    std::vector<int16_t> channels(caps.channels.begin(), caps.channels.begin() + caps.ChannelCount());
    EXPECT_EQ(channels, c.channels);
  }
}

// --- a pin of a running Application ---

struct PinFacts {
  std::string name;
  std::vector<int16_t> channels;
  // Each capability is read through its own getter as a 0/1 integer, in the order of the expected
  // vector below.
  int32_t quorant, headphoneDrive, switchHeadphone, splitMute, stereoMicPre, measure;
};

// The facts are gathered only through the IPin interface. Each channel's hardware pin number is
// collected in collection order.
PinFacts FactsOf(IPin& pin) {
  PinFacts f;
  EXPECT_EQ(pin.get_PinName(&f.name), S_OK);
  Ref<IChannels> channels;
  EXPECT_EQ(pin.get_Channels(&channels), S_OK);
  int32_t count = 0;
  EXPECT_SUCCEEDED(channels->get_Count(&count));
  for (int32_t i = 0; i < count; ++i) {
    Ref<IChannel> channel;
    EXPECT_SUCCEEDED(channels->Item(i, &channel));
    int16_t position = -1, hw = 0;
    EXPECT_SUCCEEDED(channel->get_ChannelIndex(&position));
    EXPECT_SUCCEEDED(channel->get_HwPinNumber(&hw));
    // A channel's ChannelIndex must equal its position in the pin's collection.
    EXPECT_EQ(position, i);
    f.channels.push_back(hw);
  }
  EXPECT_SUCCEEDED(pin.get_IsQuorantJack(&f.quorant));
  EXPECT_SUCCEEDED(pin.get_HasHeadphoneDrive(&f.headphoneDrive));
  EXPECT_SUCCEEDED(pin.get_CanSwitchHeadphoneDrive(&f.switchHeadphone));
  EXPECT_SUCCEEDED(pin.get_HasSplitMute(&f.splitMute));
  EXPECT_SUCCEEDED(pin.get_HasStereoMicPre(&f.stereoMicPre));
  EXPECT_SUCCEEDED(pin.get_CanMeasureImpedance(&f.measure));
  return f;
}

TEST_F(PinTest, CodecPinsFollowTheirModel) {
  struct Case {
    std::string board;
    int fc;
    std::string name;
    std::vector<int16_t> channels;
    std::vector<int32_t> flags;  // quorant, hp drive, switch hp, split mute, stereo pre, measure
  };
  const Case cases[] = {
      {"default", 1, "Pins 39/41", {39, 41}, {1, 1, 1, 1, 1, 1}},
      {"default", 6, "Pins 16/17", {16, 17}, {0, 0, 0, 1, 1, 0}},
      {"default", 9, "Not Populated", {}, {0, 0, 0, 0, 0, 0}},
      {"model07", 1, "Pins 39/41 - Headphone out", {39, 41}, {0, 1, 0, 0, 0, 1}},
      {"model07", 2, "Not Populated", {}, {0, 0, 0, 0, 0, 1}},
  };
  // The Application is rebuilt only when the board changes; the rows are grouped by board, so this
  // table starts it twice.
  std::string started;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.board + " fc " + std::to_string(c.fc));
    if (c.board != started) {
      // The previous Application is released before Start builds the next one on the other board.
      app_.reset();
      Start(c.board);
      started = c.board;
    }
    Ref<IPin> pin = PinAt(c.fc);
    const PinFacts f = FactsOf(*pin);
    EXPECT_EQ(f.name, c.name);
    EXPECT_EQ(f.channels, c.channels);
    EXPECT_EQ((std::vector<int32_t>{f.quorant, f.headphoneDrive, f.switchHeadphone, f.splitMute, f.stereoMicPre,
                                    f.measure}),
              c.flags);
    AC97FunctionCode fc = kfcUndefined;
    int16_t codec = -1;
    EXPECT_EQ(pin->get_FunctionCode(&fc), S_OK);
    EXPECT_EQ(pin->get_ParentCodecIndex(&codec), S_OK);
    EXPECT_EQ(fc, c.fc);
    // The codec index is 0 because PinAt uses codec 0 by default.
    EXPECT_EQ(codec, 0);
  }
}

TEST_F(PinTest, InitWithoutItsCodecIsUnexpected) {
  Start();
  auto pin = automation::MakeRef<Pin>(app_->context());
  // Codec index 2 finds no codec on the default board, so Init fails with E_UNEXPECTED; the pin
  // still answers its getters and reports no impedance measurement.
  EXPECT_EQ(pin->Init(kfcPins35_36, 2, kfcPins35_36), E_UNEXPECTED);
  int32_t measure = -1;
  EXPECT_SUCCEEDED(pin->get_CanMeasureImpedance(&measure));
  EXPECT_EQ(measure, 0);
}

// A function code names one of the codec's fifteen pin groups and is refused
// outside them before anything is stored; the codec index is taken as it comes
// and simply finds no codec.
TEST_F(PinTest, InitRefusesFunctionCodesOutsideThePinGroups) {
  Start();
  Ref<IPin> pin = PinAt(0);
  struct Case {
    int pinIndex;
    int codec;
    int fc;
    automation::Status status;
  };
  // The pin index (first) and the function code (third) must each lie in 0..14, so 15, -1 and
  // 0x7FFFFFFF give E_INVALIDARG. Codec indexes -1 and 32767 pass those checks but find no codec,
  // which gives E_UNEXPECTED.
  const Case cases[] = {
      {0, 0, 0x7FFFFFFF, E_INVALIDARG}, {0, 0, 15, E_INVALIDARG}, {0, 0, -1, E_INVALIDARG},
      {-1, 0, 0, E_INVALIDARG},         {15, 0, 0, E_INVALIDARG}, {0, -1, 0, E_UNEXPECTED},
      {0, 32767, 0, E_UNEXPECTED},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.pinIndex << ", " << c.codec << ", " << c.fc);
    EXPECT_EQ(pin->Init(static_cast<AC97FunctionCode>(c.pinIndex), static_cast<int16_t>(c.codec),
                        static_cast<AC97FunctionCode>(c.fc)),
              c.status);
    AC97FunctionCode fc = kfcUndefined;
    EXPECT_SUCCEEDED(pin->get_FunctionCode(&fc));
    // PinAt(0) starts with function code 0, so reading 0 after a refusal shows that nothing was
    // stored.
    if (c.status == E_INVALIDARG) {
      EXPECT_EQ(fc, 0) << "a refused Init stored its values";
    }
  }
  // A channel that finds this pin by its index selects it by its function code:
  // the huge code above never got there.
  ASSERT_EQ(pin->Init(kfcPins35_36, 0, kfcPins35_36), S_OK);
  // A good Init followed by a refused one must leave the good function code in place for the
  // channel below.
  ASSERT_EQ(pin->Init(kfcPins35_36, 0, static_cast<AC97FunctionCode>(0x7FFFFFFF)), E_INVALIDARG);
  auto channel = automation::MakeRef<Channel>(app_->context());
  ASSERT_EQ(channel->Init(1, 36, kfcPins35_36, 0), S_OK);
  int16_t delays = -1;
  EXPECT_SUCCEEDED(channel->get_BufferDelays(&delays));
  // Peek(0x166) reads page 1, register 0x66, and its low five bits must be built from the stored
  // kfcPins35_36, not from the refused 0x7FFFFFFF.
  EXPECT_EQ(Peek(0x166) & 0x1F, kfcPins35_36 * 2 + 1);
}

TEST_F(PinTest, InitAgainDoesNotDuplicateChannels) {
  Start();
  auto pin = automation::MakeRef<Pin>(app_->context());
  ASSERT_EQ(pin->Init(kfcPins35_36, 0, kfcPins35_36), S_OK);
  ASSERT_EQ(pin->Init(kfcPins35_36, 0, kfcPins35_36), S_OK);
  // The second Init must not append the two channels again; the pin still lists only 35 and 36.
  EXPECT_EQ(FactsOf(*pin).channels, (std::vector<int16_t>{35, 36}));
}

TEST_F(PinTest, NullLocationsArePointerErrors) {
  Start();
  Ref<IPin> pin = PinAt(0);
  // Every call that writes through an out-pointer rejects null with E_POINTER.
  EXPECT_EQ(pin->get_Channels(nullptr), E_POINTER);
  EXPECT_EQ(pin->Gimme(nullptr, 1), E_POINTER);
  EXPECT_EQ(pin->MeasureImpedance(nullptr, 0, 1, 0), E_POINTER);
  EXPECT_EQ(pin->get_Configuration(nullptr), E_POINTER);
}

TEST_F(PinTest, OutOfRangePutsChangeNothing) {
  Start();
  Ref<IPin> pin = PinAt(6);
  ASSERT_EQ(pin->put_MicBiasGpioIndex(gpio2), S_OK);
  ASSERT_EQ(pin->put_MicBiasMode(MicBiasModeTristate), S_OK);
  // The count is taken after the valid puts, so any request made by a refused put would show up as
  // a difference.
  const size_t before = PagedCount();
  // The bad values lie on both sides of the accepted range; each is refused and the earlier gpio2
  // and Tristate stay stored.
  for (int bad : {-2, 7, 100}) {
    EXPECT_EQ(pin->put_MicBiasGpioIndex(static_cast<GpioNames>(bad)), E_INVALIDARG) << bad;
  }
  for (int bad : {-1, 4}) EXPECT_EQ(pin->put_MicBiasMode(static_cast<MicBiasMode>(bad)), E_INVALIDARG) << bad;
  GpioNames line = gpioUnassociated;
  MicBiasMode mode = MicBiasModeNormal;
  EXPECT_SUCCEEDED(pin->get_MicBiasGpioIndex(&line));
  EXPECT_SUCCEEDED(pin->get_MicBiasMode(&mode));
  EXPECT_EQ(line, gpio2);
  EXPECT_EQ(mode, MicBiasModeTristate);
  EXPECT_EQ(PagedCount(), before) << "a refused put reached the codec";
}

TEST_F(PinTest, StoredSettings) {
  Start();
  Ref<IPin> pin = PinAt(5);
  int32_t enforce = -1;
  EXPECT_SUCCEEDED(pin->get_EnforceMicBiasRules(&enforce));
  EXPECT_EQ(enforce, 0);
  // Any nonzero value is stored as 1, so 42 reads back as 1.
  EXPECT_EQ(pin->put_EnforceMicBiasRules(42), S_OK);
  EXPECT_SUCCEEDED(pin->get_EnforceMicBiasRules(&enforce));
  EXPECT_EQ(enforce, 1);
  // The polarity is stored exactly as given, including a negative value.
  EXPECT_EQ(pin->put_MicBiasPolarity(-7), S_OK);
  int16_t polarity = 0;
  EXPECT_SUCCEEDED(pin->get_MicBiasPolarity(&polarity));
  EXPECT_EQ(polarity, -7);
  EXPECT_EQ(pin->put_PinName("Rear mic"), S_OK);
  std::string name;
  EXPECT_SUCCEEDED(pin->get_PinName(&name));
  EXPECT_EQ(name, "Rear mic");
  EXPECT_EQ(pin->DebugDump(), S_OK);
}

// --- sharing ---

TEST_F(PinTest, GimmeAndLetGoFollowPriorities) {
  Start();
  Ref<IPin> pin = PinAt(0);
  struct Step {
    char op;  // 'g' Gimme, 'l' LetGo
    int16_t priority;
    int32_t granted;  // Gimme only
    int16_t heldAfter;
  };
  // A Gimme is granted when its priority is at least the one held: 2 is refused while 3 is held,
  // and 3 is granted again. A LetGo below the held priority leaves it, while a LetGo at the held
  // priority clears it to 0. Gimme 1 and then 2 are both granted, raising the held priority to 2.
  const Step steps[] = {
      {'g', 3, 1, 3}, {'g', 2, 0, 3}, {'g', 3, 1, 3}, {'l', 2, 0, 3},
      {'l', 3, 0, 0}, {'g', 1, 1, 1}, {'g', 2, 1, 2}, {'l', 2, 0, 0},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(std::string(1, s.op) + std::to_string(s.priority));
    if (s.op == 'g') {
      int32_t granted = -1;
      EXPECT_EQ(pin->Gimme(&granted, s.priority), S_OK);
      EXPECT_EQ(granted, s.granted);
    } else {
      EXPECT_EQ(pin->LetGo(s.priority), S_OK);
    }
    int16_t held = -1;
    EXPECT_SUCCEEDED(pin->get_JackSharePriority(&held));
    EXPECT_EQ(held, s.heldAfter);
  }
}

TEST_F(PinTest, JackIndexIsThePositionOfTheFirstWiredJack) {
  Start();
  // default board: jacks on pins 0, 7, 5, 2, 1, 6 in that order; nothing on pin 8.
  const std::pair<int, int16_t> cases[] = {{0, 0}, {7, 1}, {5, 2}, {2, 3}, {1, 4}, {6, 5}, {8, -1}};
  // The index is the position of the first jack wired to the pin, or -1 when no jack is.
  for (auto [fc, expected] : cases) {
    int16_t index = -2;
    EXPECT_EQ(PinAt(fc)->get_JackIndex(&index), S_OK);
    EXPECT_EQ(index, expected) << "fc " << fc;
  }
}

}  // namespace
}  // namespace vexosrv::testing
