// The codec on the simulated boards: identity, model rules of its register
// fields, the dock codec's cached puts and their replay, and its settings.
#include <functional>
#include <map>
#include <string>

#include "VexoSrv/VexoSrv_dispatch.h"
#include "VexoSrv/hardware/pins.h"
#include "automation/dispatch_table.h"
#include "automation/variant.h"
#include "tests/VexoSrv/hardware/hardware_test_env.h"
#include "tests/support/status_assertions.h"

namespace vexosrv::testing {
namespace {

using automation::E_INVALIDARG;
using automation::E_POINTER;
using automation::E_UNEXPECTED;
using automation::MakeRef;
using automation::Ref;
using automation::S_OK;
using automation::Status;

// A register-backed property reached through its interface members as a number.
struct FieldAccess {
  // Each adapter gets and puts a value as int32_t, whatever the property's own enum or integer
  // type is.
  std::function<Status(ICodec&, int32_t*)> get;
  std::function<Status(ICodec&, int32_t)> put;
  // This is the register the put is expected to write, or not write on models that lack the field.
  uint32_t pageRegister;
};

// Access turns a typed getter and setter of ICodec into int32_t adapters, so that one table can
// drive properties of different types.
template <class T>
FieldAccess Access(Status (ICodec::*get)(T*), Status (ICodec::*put)(T), uint32_t pageRegister) {
  return {[get](ICodec& c, int32_t* v) {
            // A null pointer is passed straight through, so the E_POINTER check reaches the real
            // getter.
            if (v == nullptr) return (c.*get)(nullptr);
            // The caller's value is loaded into t before the get, so a getter that leaves its
            // output alone hands back callerValue unchanged; the model rules in the cases below
            // depend on that.
            T t = static_cast<T>(*v);
            const Status s = (c.*get)(&t);
            *v = static_cast<int32_t>(t);
            return s;
          },
          [put](ICodec& c, int32_t v) { return (c.*put)(static_cast<T>(v)); }, pageRegister};
}

// The map is built once, on first use. Looking up a field name that is not in it throws from at().
const std::map<std::string, FieldAccess>& Fields() {
  static const std::map<std::string, FieldAccess> fields = {
      {"SpdifInMode", Access(&ICodec::get_SpdifInMode, &ICodec::put_SpdifInMode, 0x68)},
      {"Headphone3dB", Access(&ICodec::get_Headphone3dB, &ICodec::put_Headphone3dB, 0x68)},
      {"ADCInvert", Access(&ICodec::get_ADCInvert, &ICodec::put_ADCInvert, 0x6E)},
      {"DACAInvert", Access(&ICodec::get_DACAInvert, &ICodec::put_DACAInvert, 0x6E)},
      {"DACBInvert", Access(&ICodec::get_DACBInvert, &ICodec::put_DACBInvert, 0x6E)},
      {"DACASwap", Access(&ICodec::get_DACASwap, &ICodec::put_DACASwap, 0x68)},
      {"Pin47Mode", Access(&ICodec::get_Pin47Mode, &ICodec::put_Pin47Mode, 0x68)},
      {"MicInputMuxSource", Access(&ICodec::get_MicInputMuxSource, &ICodec::put_MicInputMuxSource, 0x66)},
      {"LineInputMuxSource", Access(&ICodec::get_LineInputMuxSource, &ICodec::put_LineInputMuxSource, 0x66)},
      {"HeadphoneDriveState", Access(&ICodec::get_HeadphoneDriveState, &ICodec::put_HeadphoneDriveState, 0x68)},
      {"VRefOutState", Access(&ICodec::get_VRefOutState, &ICodec::put_VRefOutState, 0x6E)},
      {"JackSenseDoubleRate", Access(&ICodec::get_JackSenseDoubleRate, &ICodec::put_JackSenseDoubleRate, 0x278)},
  };
  return fields;
}

class CodecTest : public HardwareTest {};

struct IdentityCase {
  AC97CodecID model;
  uint16_t revision;
  int32_t jackSenseSupported;
  // Each index follows the GpioNames order, so entry i describes line i.
  std::vector<GpioUnavailable> lines;  // gpio0..gpioX
  // -1 stands for a line with no physical pin on that model.
  std::vector<int16_t> pinNumbers;     // gpio0..gpioX
};

TEST_F(CodecTest, InitReadsTheIdentityAndBuildsLinesPerModel) {
  constexpr auto P = gpioAvailable;
  constexpr auto A = gpioNotPresent;
  const IdentityCase cases[] = {
      {kCodecModel09, 0x0203, 1, {P, P, P, P, P, P, P}, {31, 33, 34, 45, 47, 28, -1}},
      {kCodecModel07, 0x0102, 1, {P, P, A, A, P, P, P}, {43, 44, -1, -1, 47, 28, -1}},
      {kCodecModel06, 0x0204, 1, {A, A, A, A, A, A, P}, {43, 44, -1, -1, 47, 28, -1}},
      {kCodecModel06, 0x0203, 0, {A, A, A, A, A, A, P}, {43, 44, -1, -1, 47, 28, -1}},
      {kCodecModel08, 0x0001, 0, {A, A, A, A, A, A, P}, {31, 33, 34, 45, 47, 28, -1}},
      {kCodecModel01, 0x0001, 0, {A, A, A, A, A, A, P}, {-1, -1, -1, -1, 47, -1, -1}},
  };
  for (const IdentityCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << "model 0x" << std::hex << c.model << " rev 0x" << c.revision);
    // Each case starts a fresh application on a simulated chip of that model and revision.
    StartOnModelOrBoard(c.model, c.revision);
    Codec& codec = CodecAt(0);
    AC97CodecID chip{};
    AC97MfrID mfr{};
    int32_t typeRev = 0, sense = -1, svid = 0, spdifOut = 0, spdifIn = 0, quorant = 0;
    AC97RevID level{};
    GpioNames mux = gpio0;
    EXPECT_EQ(codec.get_ChipID(&chip), S_OK);
    EXPECT_EQ(chip, c.model);
    EXPECT_SUCCEEDED(codec.get_MfrID(&mfr));
    EXPECT_EQ(mfr, kBrivanor);
    EXPECT_SUCCEEDED(codec.get_TypeRevID(&typeRev));
    // TypeRevID packs the model into the high 16 bits and the revision into the low 16 bits.
    EXPECT_EQ(static_cast<uint32_t>(typeRev), (static_cast<uint32_t>(c.model) << 16) | c.revision);
    EXPECT_SUCCEEDED(codec.get_JackSenseSupported(&sense));
    EXPECT_EQ(sense, c.jackSenseSupported);
    EXPECT_SUCCEEDED(codec.get_SVID(&svid));
    EXPECT_EQ(svid, 0x1BE4);
    EXPECT_SUCCEEDED(codec.get_AC97Level(&level));
    EXPECT_EQ(level, kRevID23);
    EXPECT_SUCCEEDED(codec.get_HasSpdifOut(&spdifOut));
    EXPECT_SUCCEEDED(codec.get_HasSpdifIn(&spdifIn));
    EXPECT_SUCCEEDED(codec.get_HasQuorantJacks(&quorant));
    // The three capability flags together must add up to 3.
    EXPECT_EQ(spdifOut + spdifIn + quorant, 3);
    EXPECT_SUCCEEDED(codec.get_GpioMuxIndex(&mux));
    EXPECT_EQ(mux, gpioUnassociated);
    ASSERT_EQ(codec.gpios()->size(), 7u);
    EXPECT_EQ(codec.pins()->size(), 15u);
    for (size_t i = 0; i < 7; ++i) {
      GpioUnavailable state{};
      int16_t pin = 0;
      GpioNames name{};
      EXPECT_SUCCEEDED(Line(0, static_cast<GpioNames>(i)).get_Unavailable(&state));
      EXPECT_SUCCEEDED(Line(0, static_cast<GpioNames>(i)).get_PinNumber(&pin));
      EXPECT_SUCCEEDED(Line(0, static_cast<GpioNames>(i)).get_Index(&name));
      EXPECT_EQ(state, c.lines[i]) << "line " << i;
      EXPECT_EQ(pin, c.pinNumbers[i]) << "line " << i;
      EXPECT_EQ(name, static_cast<GpioNames>(i));
    }
  }
}

TEST_F(CodecTest, InitRefusesABadIndexAndASecondRun) {
  Start("default");
  // Index 3 is refused just as -1 is, and the codec is left uninitialised, with TypeRevID at -1
  // and no lines.
  for (const int16_t bad : {int16_t{-1}, int16_t{3}}) {
    auto codec = MakeRef<Codec>(app_->context());
    EXPECT_EQ(codec->Init(bad), E_INVALIDARG) << bad;
    int32_t typeRev = 0;
    EXPECT_SUCCEEDED(codec->get_TypeRevID(&typeRev));
    EXPECT_EQ(typeRev, -1) << "still not initialised";
    EXPECT_EQ(codec->gpios()->size(), 0u);
  }
  auto codec = MakeRef<Codec>(app_->context());
  ASSERT_EQ(codec->Init(0), S_OK);
  ForgetRequests();
  // A second Init on the same codec is refused with E_UNEXPECTED, and the lines and pins it built
  // the first time are kept.
  EXPECT_EQ(codec->Init(0), E_UNEXPECTED);
  EXPECT_EQ(codec->gpios()->size(), 7u);
  EXPECT_EQ(codec->pins()->size(), 15u);
  EXPECT_TRUE(Accesses().empty()) << "a refused Init touches nothing";
}

TEST_F(CodecTest, WithoutADriverTheCodecReportsNothingAndLacksTheFields) {
  // Without the driver the board cannot be reached, so the codec reports chip 0 and no jack sense
  // support.
  UseBoard({.board = "default", .driver = false, .jackSettings = false});
  app_ = InitApp();
  Codec& codec = CodecAt(0);
  AC97CodecID chip = kCodecModel09;
  int32_t sense = -1;
  EXPECT_SUCCEEDED(codec.get_ChipID(&chip));
  EXPECT_SUCCEEDED(codec.get_JackSenseSupported(&sense));
  EXPECT_EQ(chip, 0);
  EXPECT_EQ(sense, 0);
  auto mic = static_cast<pinInputMuxState>(6);
  // The get succeeds but leaves the caller's 6 untouched, because the field is treated as absent.
  EXPECT_EQ(codec.get_MicInputMuxSource(&mic), S_OK);
  EXPECT_EQ(mic, 6);
  GpioUnavailable x{};
  EXPECT_SUCCEEDED(Line(0, gpio0).get_Unavailable(&x));
  EXPECT_EQ(x, gpioNotPresent);
}

struct FieldCase {
  AC97CodecID model;
  uint16_t revision;
  std::string field;
  int32_t put;
  // -7 fills cases where the getter is expected to overwrite the value; any other number shows a
  // getter that leaves the caller's variable alone.
  int32_t callerValue;  // what the caller's variable holds before the get
  int32_t expectGet;
  // This says whether the put should have written pageRegister at all.
  bool expectWrite;
};

TEST_F(CodecTest, RegisterFieldsFollowTheirModelRules) {
  const FieldCase cases[] = {
      {kCodecModel09, 0x0203, "SpdifInMode", 2, -7, 2, true},
      {kCodecModel09, 0x0203, "JackSenseDoubleRate", 5, -7, 1, true},
      {kCodecModel09, 0x0203, "MicInputMuxSource", 3, -7, 3, true},
      {kCodecModel09, 0x0203, "LineInputMuxSource", 9, -7, 1, true},  // bits beyond the field are lost
      {kCodecModel09, 0x0203, "DACBInvert", 1, -7, 1, true},
      {kCodecModel09, 0x0203, "HeadphoneDriveState", 2, -7, 2, true},
      {kCodecModel09, 0x0203, "Pin47Mode", 3, -7, 3, true},
      {kCodecModel07, 0x0102, "MicInputMuxSource", 3, 5, 5, false},
      {kCodecModel07, 0x0102, "LineInputMuxSource", 3, 6, 6, false},
      {kCodecModel07, 0x0102, "HeadphoneDriveState", 1, 3, 3, false},
      {kCodecModel07, 0x0102, "SpdifInMode", 2, -7, 0, false},
      {kCodecModel07, 0x0102, "ADCInvert", 1, -7, 0, false},
      {kCodecModel07, 0x0102, "DACAInvert", 1, -7, 0, false},
      {kCodecModel07, 0x0102, "DACBInvert", 1, -7, 0, false},
      {kCodecModel07, 0x0102, "Headphone3dB", 1, -7, 1, false},
      {kCodecModel07, 0x0102, "Pin47Mode", 2, -7, 2, false},
      {kCodecModel07, 0x0102, "VRefOutState", 1, -7, 1, true},
      {kCodecModel07, 0x0102, "JackSenseDoubleRate", 1, -7, 1, true},
      {kCodecModel01, 0x0001, "DACAInvert", 1, -7, 1, false},  // only the small models clear it
      {kCodecModel08, 0x0001, "HeadphoneDriveState", 2, -7, 0, false},  // readable, not movable
      {kCodecModel08, 0x0001, "MicInputMuxSource", 2, 4, 4, false},
  };
  for (const FieldCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.field << " on model 0x" << std::hex << c.model);
    StartOnModelOrBoard(c.model, c.revision);
    const FieldAccess& f = Fields().at(c.field);
    // The request log is cleared here, so WrittenRegisters only sees what this put did.
    ForgetRequests();
    EXPECT_EQ(f.put(CodecAt(0), c.put), S_OK);
    EXPECT_EQ(!WrittenRegisters({f.pageRegister}).empty(), c.expectWrite);
    int32_t value = c.callerValue;
    EXPECT_EQ(f.get(CodecAt(0), &value), S_OK);
    EXPECT_EQ(value, c.expectGet);
    EXPECT_EQ(f.get(CodecAt(0), nullptr), E_POINTER);
  }
}

// Bit 8 of register 0x3E is a power-down bit, so a put of 1 clears it and the other values tested
// set it.
TEST_F(CodecTest, GpioPowerWritesTheInverseOfWhatItReports) {
  Start("default");
  struct {
    int32_t put;
    uint16_t powerDownBit;
    int32_t reported;
  } const cases[] = {{0, 1, 0}, {1, 0, 1}, {2, 1, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.put);
    EXPECT_EQ(CodecAt(0).put_GpioPower(c.put), S_OK);
    EXPECT_EQ((Peek(0x3E) >> 8) & 1, c.powerDownBit);
    int32_t value = -1;
    EXPECT_EQ(CodecAt(0).get_GpioPower(&value), S_OK);
    EXPECT_EQ(value, c.reported) << "bit 0 reports the power state";
  }
}

// Each refused put must leave the defaults in place: a normal connection, no GPIO mux line, the
// normal mux type, and gpio0 still available.
TEST_F(CodecTest, OutOfRangePutsAreRefusedAndChangeNothing) {
  Start("default");
  Codec& codec = CodecAt(0);
  struct {
    const char* what;
    std::function<Status()> put;
  } const cases[] = {
      {"Disconnected 3", [&] { return codec.put_Disconnected(static_cast<Disconnects>(3)); }},
      {"Disconnected -1", [&] { return codec.put_Disconnected(static_cast<Disconnects>(-1)); }},
      {"GpioMuxIndex gpioX", [&] { return codec.put_GpioMuxIndex(gpioX); }},
      {"GpioMuxIndex -2", [&] { return codec.put_GpioMuxIndex(static_cast<GpioNames>(-2)); }},
      {"GpioMuxType 1", [&] { return codec.put_GpioMuxType(static_cast<GpioMuxTypes>(1)); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ForgetRequests();
    EXPECT_EQ(c.put(), E_INVALIDARG);
    EXPECT_TRUE(Accesses().empty());
    Disconnects disc{};
    GpioNames mux{};
    GpioMuxTypes type{};
    EXPECT_SUCCEEDED(codec.get_Disconnected(&disc));
    EXPECT_SUCCEEDED(codec.get_GpioMuxIndex(&mux));
    EXPECT_SUCCEEDED(codec.get_GpioMuxType(&type));
    EXPECT_EQ(disc, discNormal);
    EXPECT_EQ(mux, gpioUnassociated);
    EXPECT_EQ(type, gmtNormal);
    GpioUnavailable line{};
    EXPECT_SUCCEEDED(Line(0, gpio0).get_Unavailable(&line));
    EXPECT_EQ(line, gpioAvailable);
  }
}

// Choosing a line as the mux clears the settings put on that line earlier, including the inversion
// and stickiness put just below.
TEST_F(CodecTest, GpioMuxIndexMakesItsLineAPlainOutputAtLevelZero) {
  Start("default");
  Codec& codec = CodecAt(0);
  ForgetRequests();
  EXPECT_EQ(codec.put_GpioMuxIndex(gpioUnassociated), S_OK);
  EXPECT_TRUE(Accesses().empty()) << "-1 only stores";

  EXPECT_SUCCEEDED(Line(0, gpio3).put_Inverted(1));
  EXPECT_SUCCEEDED(Line(0, gpio3).put_Sticky(1));
  ASSERT_EQ(codec.put_GpioMuxIndex(gpio3), S_OK);
  GpioNames mux{};
  EXPECT_SUCCEEDED(codec.get_GpioMuxIndex(&mux));
  EXPECT_EQ(mux, gpio3);
  int32_t input = -1, sticky = -1, inverted = -1, level = -1;
  GPIO& line = Line(0, gpio3);
  EXPECT_SUCCEEDED(line.get_Input(&input));
  EXPECT_SUCCEEDED(line.get_Sticky(&sticky));
  EXPECT_SUCCEEDED(line.get_Inverted(&inverted));
  EXPECT_SUCCEEDED(line.get_PinState(&level));
  EXPECT_EQ(input, 0);
  EXPECT_EQ(sticky, 0);
  EXPECT_EQ(inverted, 0);
  EXPECT_EQ(level, 0);
  // Bit 3 belongs to gpio3; a clear bit in 0x4C makes it an output, and a clear bit in 0x4E makes
  // that output push-pull.
  EXPECT_EQ(Peek(0x4C) & 0x8, 0) << "an output";
  EXPECT_EQ(Peek(0x4E) & 0x8, 0) << "push-pull";
  EXPECT_EQ(simulated_->hardware().Codec(0)->DrivenLevel(3), std::optional<int>(0));
}

// On the docking board the second codec starts undocked and reports model 09 identity fixed
// values, with zero TypeRevID and SVID.
TEST_F(CodecTest, UndockedCodecReportsTheDockModelWithItsLinesAvailable) {
  Start("docking");
  ASSERT_EQ(app_->codecs()->size(), 2u);
  Codec& dock = CodecAt(1);
  Disconnects disc{};
  AC97CodecID chip{};
  AC97MfrID mfr{};
  AC97RevID level{};
  int32_t typeRev = -1, svid = -1;
  EXPECT_SUCCEEDED(dock.get_Disconnected(&disc));
  EXPECT_SUCCEEDED(dock.get_ChipID(&chip));
  EXPECT_SUCCEEDED(dock.get_MfrID(&mfr));
  EXPECT_SUCCEEDED(dock.get_AC97Level(&level));
  EXPECT_SUCCEEDED(dock.get_TypeRevID(&typeRev));
  EXPECT_SUCCEEDED(dock.get_SVID(&svid));
  EXPECT_EQ(disc, discUndocked);
  EXPECT_EQ(chip, kCodecModel09);
  EXPECT_EQ(mfr, kBrivanor);
  EXPECT_EQ(level, kRevID23);
  EXPECT_EQ(typeRev, 0);
  EXPECT_EQ(svid, 0);
  for (size_t i = 0; i < 7; ++i) {
    GpioUnavailable state{};
    EXPECT_SUCCEEDED(Line(1, static_cast<GpioNames>(i)).get_Unavailable(&state));
    EXPECT_EQ(state, gpioAvailable) << "line " << i << " until the next Disconnected put";
  }
  // Only an explicit Disconnected put marks the dock codec's lines as undocked.
  ASSERT_EQ(dock.put_Disconnected(discUndocked), S_OK);
  GpioUnavailable state{};
  EXPECT_SUCCEEDED(Line(1, gpio2).get_Unavailable(&state));
  EXPECT_EQ(state, gpioUndocked);
}

TEST_F(CodecTest, ReturningDockCodecReplaysWhatWasPutWhileAwayInTheFixedOrder) {
  Start("docking");
  Codec& dock = CodecAt(1);
  // From here on, puts are cached rather than written, until the codec is put back to discNormal.
  ASSERT_EQ(dock.put_Disconnected(discUndocked), S_OK);
  // Put in an order unlike the replay order; Headphone3dB is never put.
  EXPECT_EQ(dock.put_VRefOutState(vRefOutTristate), S_OK);
  EXPECT_EQ(dock.put_SpdifInMode(spdifInToAcLinkDacB), S_OK);
  EXPECT_EQ(dock.put_MicInputMuxSource(pins35_36), S_OK);
  EXPECT_EQ(dock.put_JackSenseDoubleRate(5), S_OK);
  EXPECT_EQ(dock.put_DACASwap(1), S_OK);
  EXPECT_EQ(dock.put_ADCInvert(1), S_OK);
  int32_t cached = -1;
  EXPECT_SUCCEEDED(dock.get_JackSenseDoubleRate(&cached));
  // The cache already holds the truncated value, so the 5 put above reads back as 1.
  EXPECT_EQ(cached, 1) << "read from the cache while away";

  // The dock must be reported present before the reconnect; otherwise the put to discNormal is not
  // checked against a live codec.
  ASSERT_TRUE(simulated_->SetDocked(true));
  int32_t present = 0;
  EXPECT_SUCCEEDED(app_->get_DockPresent(&present));
  ASSERT_EQ(present, 1);
  ForgetRequests();
  ASSERT_EQ(dock.put_Disconnected(discNormal), S_OK);

  // These are the registers of all the cached fields; registers the replay does not touch are left
  // out of the comparison.
  const std::vector<uint32_t> fieldRegisters = {0x3E, 0x66, 0x68, 0x6E, 0x278};
  // The VREFOUT line's own direction comes back first, then the properties:
  // ADCInvert, DACASwap, GpioPower (put by the lines while away),
  // JackSenseDoubleRate, MicInputMuxSource, SpdifInMode, VRefOutState.
  EXPECT_EQ(WrittenRegisters(fieldRegisters),
            (std::vector<uint32_t>{0x6E, 0x6E, 0x68, 0x3E, 0x278, 0x66, 0x68, 0x6E}));
  // The second Peek argument selects codec 1. ADCInvert is bit 11 of 0x6E and VRefOutState is bits
  // 14 and 15.
  EXPECT_EQ((Peek(0x6E, 1) >> 11) & 1, 1);
  EXPECT_EQ((Peek(0x6E, 1) >> 14) & 3, vRefOutTristate);
  // DACASwap is bit 2 of 0x68, SpdifInMode is bits 11 and 12, and Headphone3dB is bit 8.
  EXPECT_EQ((Peek(0x68, 1) >> 2) & 1, 1);
  EXPECT_EQ((Peek(0x68, 1) >> 11) & 3, spdifInToAcLinkDacB);
  EXPECT_EQ((Peek(0x68, 1) >> 8) & 1, 0) << "Headphone3dB was not put";
  // MicInputMuxSource is bits 0 to 2 of 0x66, and JackSenseDoubleRate is bit 8 of 0x278.
  EXPECT_EQ(Peek(0x66, 1) & 7, pins35_36);
  EXPECT_EQ((Peek(0x278, 1) >> 8) & 1, 1);
  EXPECT_EQ((Peek(0x3E, 1) >> 8) & 1, 0) << "GPIO block powered";

  // A put while connected goes straight out and is not replayed later.
  ForgetRequests();
  EXPECT_EQ(dock.put_SpdifInMode(spdifInToAcLink), S_OK);
  EXPECT_EQ(WrittenRegisters({0x68}).size(), 1u);
  ASSERT_EQ(dock.put_Disconnected(discUndocked), S_OK);
  ForgetRequests();
  ASSERT_EQ(dock.put_Disconnected(discNormal), S_OK);
  // After a second disconnect and reconnect with no puts in between, nothing from before is
  // replayed; only the VREFOUT line's direction write comes back.
  EXPECT_EQ(WrittenRegisters(fieldRegisters), (std::vector<uint32_t>{0x6E})) << "only the VREFOUT line";
}

TEST_F(CodecTest, LinesTheModelLacksStayAbsentAcrossAConnectionChange) {
  Start("model07");
  struct {
    Disconnects put;
    GpioUnavailable gpio0State;
    GpioUnavailable gpio2State;
  } const steps[] = {{discUndocked, gpioUndocked, gpioNotPresent}, {discNormal, gpioAvailable, gpioNotPresent}};
  for (const auto& step : steps) {
    SCOPED_TRACE(step.put);
    ASSERT_EQ(CodecAt(0).put_Disconnected(step.put), S_OK);
    GpioUnavailable state{};
    EXPECT_SUCCEEDED(Line(0, gpio0).get_Unavailable(&state));
    EXPECT_EQ(state, step.gpio0State);
    EXPECT_SUCCEEDED(Line(0, gpio2).get_Unavailable(&state));
    EXPECT_EQ(state, step.gpio2State);
  }
}

TEST_F(CodecTest, DaisyChainOnlyRecordsTheValue) {
  Start("default");
  ForgetRequests();
  // discDaisyChain is stored without register traffic and without changing the availability of the
  // lines.
  ASSERT_EQ(CodecAt(0).put_Disconnected(discDaisyChain), S_OK);
  Disconnects disc{};
  EXPECT_SUCCEEDED(CodecAt(0).get_Disconnected(&disc));
  EXPECT_EQ(disc, discDaisyChain);
  EXPECT_TRUE(Accesses().empty());
  GpioUnavailable state{};
  EXPECT_SUCCEEDED(Line(0, gpio0).get_Unavailable(&state));
  EXPECT_EQ(state, gpioAvailable);
}

TEST_F(CodecTest, RegisterIsRawAccessEvenWhileDisconnected) {
  Start("default");
  Codec& codec = CodecAt(0);
  int16_t value = -1;
  // The arguments after the register are the low and high bit of the field, here bits 0 to 7 of
  // 0x160.
  EXPECT_EQ(codec.get_Register(0x160, 0, 7, &value), S_OK);
  EXPECT_EQ(value, 3) << "class revision of the board";
  ASSERT_EQ(codec.put_Disconnected(discUndocked), S_OK);
  // 0x2F is binary 101111; only its low three bits fit in bits 2 to 4, so the field holds 7. The
  // write goes through even though the codec is undocked.
  EXPECT_EQ(codec.put_Register(0x68, 2, 4, 0x2F), S_OK);
  EXPECT_EQ((Peek(0x68) >> 2) & 7, 7) << "bits beyond the field are lost";
  EXPECT_EQ(codec.get_Register(0x68, 2, 4, &value), S_OK);
  EXPECT_EQ(value, 7);
  EXPECT_EQ(codec.get_Register(0x68, 2, 4, nullptr), E_POINTER);
}

TEST_F(CodecTest, SettingsLoadAtInitAndSaveTheHardwareState) {
  // Jack settings are turned off so that only the values stored below feed the codec's Init.
  UseBoard({.board = "default", .jackSettings = false});
  app_ = MakeApp();
  const std::string key = "JackSense2\\Codec1";
  for (const auto& [name, value] : std::vector<std::pair<const char*, int32_t>>{
           {"DacASwap", 7}, {"DacBSwap", -3}, {"MicInSource", 4}, {"LineInSource", -1}, {"GpioMuxIndex", 1}}) {
    // The values are stored before app_->Init, because the codec loads its settings during Init.
    ASSERT_EQ(store_->SetValue(kRegUser, key, name, settings::kTypeNumber, value, 4), 0);
  }
  ASSERT_EQ(app_->Init(), S_OK);
  Codec& codec = CodecAt(0);
  int32_t aSwap = -1, bSwap = -1;
  pinInputMuxState mic{}, line{};
  GpioNames mux{};
  EXPECT_SUCCEEDED(codec.get_DACASwap(&aSwap));
  EXPECT_SUCCEEDED(codec.get_DACBSwap(&bSwap));
  EXPECT_SUCCEEDED(codec.get_MicInputMuxSource(&mic));
  EXPECT_SUCCEEDED(codec.get_LineInputMuxSource(&line));
  EXPECT_SUCCEEDED(codec.get_GpioMuxIndex(&mux));
  // The stored 7 loads as 1 and the stored -3 as 0.
  EXPECT_EQ(aSwap, 1);
  EXPECT_EQ(bSwap, 0);
  EXPECT_EQ(mic, pins39_41);
  // The power-on line selection reads as pins23_24, and the save below writes it as 2.
  EXPECT_EQ(line, pins23_24) << "-1 leaves the power-on selection";
  EXPECT_EQ(mux, gpio1);

  // Changed behind the server's back: the save reports the hardware.
  Poke(0x70, 0x5A5A);
  // Headphone3dB is set directly in the simulated register, so the server's own state knows
  // nothing of it.
  Poke(0x68, static_cast<uint16_t>(Peek(0x68) | 0x0100));  // Headphone3dB
  // The save reads the hardware, so the Headphone3dB bit set behind the server's back is saved as
  // 1, and the line source is saved as 2.
  ASSERT_EQ(codec.SaveSettingsToRegistry(), S_OK);
  const std::map<std::string, int32_t> expected = {
      {"DacASwap", 1},    {"DacBSwap", 0},     {"DacCSwap", 0},     {"Headphone3dB", 1},
      {"LineInSource", 2}, {"MicInSource", 4}, {"GpioMuxIndex", 1}, {"GpioMuxTypes", 0},
  };
  for (const auto& [name, value] : expected) EXPECT_EQ(UserValue(name, key), value) << name;
  // -999 is the value UserValue is expected to give for the short name, which the save never
  // writes.
  EXPECT_EQ(UserValue("GpioMuxType", key), -999) << "the save writes the longer name only";
}

// Model 07 has no input selectors, so both sources are saved as -1 rather than as a selection.
TEST_F(CodecTest, SettingsOfAModelWithoutInputSelectorsSaveMinusOne) {
  Start("model07");
  ASSERT_EQ(CodecAt(0).SaveSettingsToRegistry(), S_OK);
  EXPECT_EQ(UserValue("LineInSource", "JackSense2\\Codec1"), -1);
  EXPECT_EQ(UserValue("MicInSource", "JackSense2\\Codec1"), -1);
}

// What a bus client does: members found by wire name in the generated tables.
struct Dispatched {
  Status status;
  // The results of the member, in order; calls that return an object put it last.
  std::vector<automation::Variant> out;
};

// Call finds the dispatch table by the object's interface name, then finds the member by its wire
// name. If either is missing, a failure is recorded and DISP_E_MEMBERNOTFOUND is returned without
// any call.
Dispatched Call(automation::IDispatch* object, std::string_view wireName,
                std::vector<automation::Variant> in = {}) {
  const automation::DispatchTable* table = FindDispatchTable(object->InterfaceName());
  EXPECT_NE(table, nullptr) << object->InterfaceName();
  const automation::DispatchMember* member = table ? table->Find(wireName) : nullptr;
  EXPECT_NE(member, nullptr) << wireName;
  Dispatched result{automation::DISP_E_MEMBERNOTFOUND, {}};
  if (member != nullptr) result.status = member->invoke(object, in, result.out);
  return result;
}

Ref<automation::IDispatch> Child(automation::IDispatch* object, std::string_view wireName,
                                 std::vector<automation::Variant> in = {}) {
  Dispatched d = Call(object, wireName, std::move(in));
  EXPECT_EQ(d.status, S_OK) << wireName;
  // A call that produced no output gives an empty Ref, which the tests' ASSERT_TRUE catches.
  return d.out.empty() ? Ref<automation::IDispatch>() : d.out.back().as<Ref<automation::IDispatch>>();
}

TEST_F(CodecTest, ModelIsReachableThroughTheDispatchTables) {
  Start("default");
  auto codecs = Child(app_.get(), "get_Codecs");
  ASSERT_TRUE(codecs);
  auto codec = Child(codecs.get(), "Item", {int32_t{0}});
  ASSERT_TRUE(codec);
  // The dispatch path keeps the codec's rule: 5 is stored as one bit and read back as 1.
  EXPECT_EQ(Call(codec.get(), "put_JackSenseDoubleRate", {int32_t{5}}).status, S_OK);
  Dispatched rate = Call(codec.get(), "get_JackSenseDoubleRate");
  ASSERT_EQ(rate.status, S_OK);
  EXPECT_EQ(rate.out.back().as<int32_t>(), 1);
  // 6 is refused as a mux line through dispatch as well.
  EXPECT_EQ(Call(codec.get(), "put_GpioMuxIndex", {int32_t{6}}).status, E_INVALIDARG);

  auto gpios = Child(codec.get(), "get_GPIOs");
  ASSERT_TRUE(gpios);
  // Item 4 of the lines is the one on pin 47, the same as entry 4 of the identity table.
  auto eapd = Child(gpios.get(), "Item", {int32_t{4}});
  ASSERT_TRUE(eapd);
  Dispatched pin = Call(eapd.get(), "get_PinNumber");
  ASSERT_EQ(pin.status, S_OK);
  EXPECT_EQ(pin.out.back().as<int32_t>(), 47);

  auto pins = Child(codec.get(), "get_Pins");
  ASSERT_TRUE(pins);
  auto pin1 = Child(pins.get(), "Item", {int32_t{1}});
  ASSERT_TRUE(pin1);
  auto channels = Child(pin1.get(), "get_Channels");
  ASSERT_TRUE(channels);
  auto ring = Child(channels.get(), "Item", {int32_t{1}});
  ASSERT_TRUE(ring);
  ForgetRequests();
  // As in the channel test, 40 loses bit 5 and reads back as 8; a negative delay is still refused
  // with E_INVALIDARG.
  EXPECT_EQ(Call(ring.get(), "put_BufferDelays", {int16_t{40}}).status, S_OK);
  EXPECT_FALSE(Writes().empty()) << "visible in the request log";
  Dispatched delay = Call(ring.get(), "get_BufferDelays");
  ASSERT_EQ(delay.status, S_OK);
  EXPECT_EQ(delay.out.back().as<int32_t>(), 8);
  EXPECT_EQ(Call(ring.get(), "put_BufferDelays", {int16_t{-1}}).status, E_INVALIDARG);
}

}  // namespace
}  // namespace vexosrv::testing
