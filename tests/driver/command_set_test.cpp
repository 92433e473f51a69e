/*
 * Checks the driver's command set: the table of control codes with their byte sizes and size
 * rules, and the builders, encoders and parsers of each request layout. Encoders write fixed
 * little-endian layouts. Parsers return an empty optional for any buffer size the layout does not
 * allow. A round trip only proves that the writer and reader of a layout agree, so
 * EveryFieldSitsAtItsOffset pins each field's place on the wire separately. Self-sized blocks
 * carry their own length in the first word, and it must equal the buffer size.
 */
#include "driver/command_set.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace driver {
namespace {

using Bytes = std::vector<uint8_t>;

// Copies a builder's fixed-size array into a vector so it can be compared with Bytes literals and
// fed to the parsers.
template <size_t N>
Bytes ToVector(const std::array<uint8_t, N>& a) {
  return Bytes(a.begin(), a.end());
}

TEST(CommandSet, ControlCodesFollowTheDeviceTypeAndFunctionRule) {
  struct Case {
    uint32_t code;
    uint32_t expected;
  };
  const Case cases[] = {
      {IOCTL_QUERY_EQ_PRESENT, 0x2F2030},     {IOCTL_SET_EQ_BANDS, 0x2F2038},
      {IOCTL_NUM_EQ_BANDS, 0x2F203C},         {IOCTL_QUERY_SPDIF_CAPS, 0x2F2040},
      {IOCTL_GET_DIGITAL_SETTINGS, 0x2F2044}, {IOCTL_SET_DIGITAL_SETTINGS, 0x2F2048},
      {IOCTL_GET_DRIVER_VERSION, 0x2F2054},   {IOCTL_BASSMGR_SET_CTRLS, 0x2F2064},
      {IOCTL_BASSMGR_GET_CTRLS, 0x2F2068},    {IOCTL_PLUGIN_SET_CTRLS, 0x2F206C},
      {IOCTL_PLUGIN_GET_CTRLS, 0x2F2070},     {IOCTL_GET_EQ_BANDS, 0x2F2074},
      {GET_BIOS_DATA, 0x2F2078},              {IOCTL_GET_SIGNAL_LEVEL, 0x2F2084},
      {IOCTL_GET_EQ_SUMMARY, 0x2F2088},       {IOCTL_SAVE_USER_PRESET, 0x2F208C},
      {IOCTL_LOAD_PRESET, 0x2F2090},          {IOCTL_READ_PAGED_REGISTER, 0x2F2404},
      {IOCTL_GETNUM_CODECS, 0x2F2408},        {IOCTL_WRITE_PAGED_REGISTER, 0x2F2414},
  };
  for (const Case& c : cases) {
    // First checks that each IOCTL macro has its expected value, then that FindCommand knows the
    // code and returns an entry holding it.
    EXPECT_EQ(c.code, c.expected) << std::hex << c.expected;
    const CommandInfo* info = FindCommand(c.expected);
    ASSERT_NE(info, nullptr) << std::hex << c.expected;
    EXPECT_EQ(info->code, c.expected);
  }
  // There are 20 cases, so AllCommands must hold exactly these codes and no others.
  EXPECT_EQ(AllCommands().size(), std::size(cases));
  // 0x2F2034 lies between 0x2F2030 and 0x2F2038, both in the table, and must still not be found.
  EXPECT_EQ(FindCommand(0x2F2034), nullptr);  // a function number outside the set
}

TEST(CommandSet, FixedSizesOfTheCommandTable) {
  struct Case {
    uint32_t code;
    uint32_t in;
    uint32_t out;
  };
  const Case cases[] = {
      {IOCTL_QUERY_EQ_PRESENT, 0, 4},     {IOCTL_NUM_EQ_BANDS, 4, 4},
      {IOCTL_QUERY_SPDIF_CAPS, 0, 4},     {IOCTL_GET_DIGITAL_SETTINGS, 0, 8},
      {IOCTL_SET_DIGITAL_SETTINGS, 8, 0}, {IOCTL_GET_DRIVER_VERSION, 4, 4},
      {IOCTL_BASSMGR_SET_CTRLS, 152, 0},  {IOCTL_BASSMGR_GET_CTRLS, 0, 152},
      {GET_BIOS_DATA, 14, 14},            {IOCTL_READ_PAGED_REGISTER, 12, 12},
      {IOCTL_GETNUM_CODECS, 1026, 1026},  {IOCTL_WRITE_PAGED_REGISTER, 12, 12},
  };
  for (const Case& c : cases) {
    const CommandInfo* info = FindCommand(c.code);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->rule, SizeRule::kFixed) << info->name;
    EXPECT_EQ(info->inputBytes, c.in) << info->name;
    EXPECT_EQ(info->outputBytes, c.out) << info->name;
  }
  // The 12 fixed, 2 band-array and 6 self-sized commands checked here together cover all 20 codes
  // of the table.
  for (uint32_t code : {IOCTL_SET_EQ_BANDS, IOCTL_GET_EQ_BANDS}) {
    EXPECT_EQ(FindCommand(code)->rule, SizeRule::kBandArray);
  }
  for (uint32_t code : {IOCTL_PLUGIN_SET_CTRLS, IOCTL_PLUGIN_GET_CTRLS, IOCTL_GET_SIGNAL_LEVEL,
                        IOCTL_GET_EQ_SUMMARY, IOCTL_SAVE_USER_PRESET, IOCTL_LOAD_PRESET}) {
    EXPECT_EQ(FindCommand(code)->rule, SizeRule::kSelfSized);
  }
}

TEST(PagedRegister, ReadOfRegister26Page0Codec0) {
  // A read request leaves bytes 4 to 11 zero; the parser takes the value from offset 4, as the
  // next test shows.
  const Bytes bytes = ToVector(BuildReadPagedRegister(0, 0, 0x26));
  const Bytes expected = {0x00, 0x00, 0x13, 0x80, 0, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(bytes, expected);
}

TEST(PagedRegister, AnswerValueIsTheWordAtOffset4) {
  Bytes answer = ToVector(BuildReadPagedRegister(0, 0, 0x26));
  // 0x34 at offset 4 and 0x12 at offset 5 read as 0x1234, so the value is stored little-endian.
  answer[4] = 0x34;
  answer[5] = 0x12;
  const auto parsed = ParsePagedRegister(answer);
  ASSERT_TRUE(parsed);
  EXPECT_EQ(parsed->value, 0x1234);
  // RegisterNumber must get 0x26 back from the register byte the builder packed, so building and
  // parsing agree on how the register is stored.
  EXPECT_EQ(RegisterNumber(parsed->registerByte), 0x26);
}

// Reads address a codec by its index, writes by its bus address (0 or 2).
TEST(PagedRegister, CodecFieldAndFlagsOfReadsAndWrites) {
  struct Case {
    const char* what;
    Bytes bytes;
    Bytes expected;
  };
  // Reads put the codec index 1 or 2 straight into byte 0. Writes put 0 there for codec 0 and 2
  // for codecs 1 and 3, set byte 8 to 1, and store the value little-endian at offset 4 (0xABCD as
  // CD AB). The last case shows page 0x13 keeping only its low four bits, the 3 also seen for page
  // 3.
  const Case cases[] = {
      {"read codec 1", ToVector(BuildReadPagedRegister(1, 0, 0x26)),
       {0x01, 0x00, 0x13, 0x80, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"read codec 2 page 3 reg 0x16A", ToVector(BuildReadPagedRegister(2, 3, 0x16A)),
       {0x02, 0x00, 0xB5, 0x83, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"write codec 0", ToVector(BuildWritePagedRegister(0, 0, 0x02, 0x8000, false)),
       {0x00, 0x00, 0x01, 0x80, 0x00, 0x80, 0, 0, 1, 0, 0, 0}},
      {"write codec 1", ToVector(BuildWritePagedRegister(1, 0, 0x26, 0xABCD, false)),
       {0x02, 0x00, 0x13, 0x80, 0xCD, 0xAB, 0, 0, 1, 0, 0, 0}},
      {"write codec 3 extra flag page 2", ToVector(BuildWritePagedRegister(3, 2, 0x4C, 1, true)),
       {0x02, 0x00, 0x26, 0xC2, 0x01, 0x00, 0, 0, 1, 0, 0, 0}},
      {"page beyond 4 bits is cut", ToVector(BuildReadPagedRegister(0, 0x13, 0x00)),
       {0x00, 0x00, 0x00, 0x83, 0, 0, 0, 0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) EXPECT_EQ(c.bytes, c.expected) << c.what;
}

TEST(BiosData, RequestLayoutAndDockBit) {
  const Bytes request = ToVector(BuildBiosDataRequest());
  // The first half word, 14, equals the 14 bytes both ways that the command table gives
  // GET_BIOS_DATA.
  const Bytes expected = {14, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(request, expected);

  Bytes answer = request;
  answer[6] = 0x00;
  answer[7] = 0x04;  // 0x0400 at offset 6
  const auto parsed = ParseBiosData(answer);
  ASSERT_TRUE(parsed);
  EXPECT_EQ(parsed->status, 0x0400);
  EXPECT_TRUE(IsDocked(parsed->status));
  // 0x03FF has every bit below 0x0400 set and still is not docked.
  EXPECT_FALSE(IsDocked(0x03FF));
}

TEST(EqBands, RecordLayoutIsLittleEndianWithIeeeFloats) {
  // Each of the four fields takes 4 bytes in order: 0x0002FF8F as 8F FF 02 00, 1000 (0x3E8) as E8
  // 03 00 00, then the two floats as their IEEE single bit patterns, low byte first.
  const EqBandRecord band{0x0002FF8F, 1000, 1.0f, -3.5f};
  const Bytes bytes = EncodeEqBands(std::span<const EqBandRecord>(&band, 1));
  const Bytes expected = {0x8F, 0xFF, 0x02, 0x00, 0xE8, 0x03, 0x00, 0x00,
                          0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x60, 0xC0};
  EXPECT_EQ(bytes, expected);
  // The record's first word is the OR of a band bit, the init bits and a low byte; band 1 with low
  // byte 0x8F must give 0x0002FF8F.
  EXPECT_EQ(EqBandBit(1) | kEqBandInitBits | 0x8F, 0x0002FF8Fu);
}

TEST(PluginBlocks, ServerBlocksAreSixteenSelfSizedBytes) {
  // Both blocks are 16 bytes and start with 16 as their own length. The true or false flag lands
  // as 1 or 0 at offset 8, and the level or frequency follows at offset 12, with 20000 (0x4E20) as
  // 20 4E.
  const Bytes monitor = ToVector(BuildInputMonitorBlock(true, -30.0f));
  const Bytes expectedMonitor = {16, 0, 0, 0, 3, 0, 0, 0, 1, 0, 0, 0, 0x00, 0x00, 0xF0, 0xC1};
  EXPECT_EQ(monitor, expectedMonitor);
  const Bytes tone = ToVector(BuildTestToneBlock(false, 20000));
  const Bytes expectedTone = {16, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0, 0x20, 0x4E, 0x00, 0x00};
  EXPECT_EQ(tone, expectedTone);
}

TEST(BassManager, FieldsLandAtTheirOffsets) {
  // Only a few fields are set; the checks read words, floats and single bytes back at fixed
  // offsets.
  BassManagerBlock block;
  block.effectIdAndStage = 0x00000002;
  block.flags = kBassMgrBypass | kBassMgrChannelChanged;
  block.channelFilterFlags = kBassMgrChannelFilterInit;
  block.channelFilterFrequencyHz = 80;
  block.driverData.fill(0xA5);
  block.channelGains[5] = 1.0f;
  block.submixFilterFlags = kBassMgrSubmixFilterInit;
  block.submixReturnLevel = -1.0f;
  const BassManagerBytes bytes = EncodeBassManager(block);
  EXPECT_EQ(LoadU32(bytes, 4), 0x5u);
  EXPECT_EQ(LoadU32(bytes, 8), 0x00013F01u);
  EXPECT_EQ(LoadU32(bytes, 12), 80u);
  // Offset 23 is the last byte of channelFilterGain, and offsets 24 to 103 hold the 80 driverData
  // bytes, so checking 23, 24 and 103 catches the array shifted by one either way.
  EXPECT_EQ(bytes[23], 0x00);
  EXPECT_EQ(bytes[24], 0xA5);
  EXPECT_EQ(bytes[103], 0xA5);
  // channelGains start at offset 104, so gain 5 sits at 104 + 4 × 5 = 124.
  EXPECT_EQ(LoadF32(bytes, 124), 1.0f);
  EXPECT_EQ(LoadU32(bytes, 128), 0x00010102u);
  EXPECT_EQ(LoadF32(bytes, 148), -1.0f);
}

// Every layout survives encode -> parse unchanged, and refuses a buffer one byte
// short or one byte long.
TEST(CommandSet, EveryLayoutRoundTripsAndRejectsWrongSizes) {
  struct Case {
    const char* what;
    Bytes encoded;
    std::function<std::optional<Bytes>(std::span<const uint8_t>)> reparse;
  };
  // Every field is nonzero, with a negative frequency and the top flag bit set, so a lost field or
  // sign would change the bytes encoded again.
  BassManagerBlock bass;
  bass.effectIdAndStage = 0x00010002;
  bass.flags = 0x80000006;
  bass.channelFilterFlags = kBassMgrChannelFilterInit;
  bass.channelFilterFrequencyHz = -5;
  bass.channelFilterBandwidth = 1.0f;
  bass.channelFilterGain = 2.5f;
  for (size_t i = 0; i < bass.driverData.size(); ++i) bass.driverData[i] = static_cast<uint8_t>(i + 1);
  bass.channelGains = {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f};
  bass.submixFilterFlags = kBassMgrSubmixFilterInit;
  bass.submixFilterFrequencyHz = 120;
  bass.submixFilterBandwidth = 1.0f;
  bass.submixFilterGain = -6.0f;
  bass.submixLevel = 0.75f;
  bass.submixReturnLevel = 0.25f;

  std::vector<EqBandRecord> bands;
  // One record per standard band, each with its own band bit and the frequency 31 << i (31, 62,
  // 124, ...).
  for (uint32_t i = 0; i < kStandardEqBandCount; ++i) {
    bands.push_back({EqBandBit(i) | kEqBandInitBits | 0x81, static_cast<int32_t>(31 << i), 0.7f,
                     static_cast<float>(i) - 5.0f});
  }
  SelfSizedBlock summary;
  summary.header = {0, kEffectEqBand, 1, kPluginEnabled};
  summary.payload.assign(kEqSummaryBlockSize - kPluginHeaderSize, 0x5A);
  SelfSizedBlock level;
  // No payload is set, so this block is its header alone, which the last check requires to be
  // kSignalLevelBlockSize bytes.
  level.header = {0, 0x0007, 0, 0x12345678};
  PluginControlBlock tone{{16, kEffectTestTone, 0, kPluginEnabled}, 1000};

  // Each reparse parses the bytes and, if that works, encodes the result again; equal bytes mean
  // the round trip lost nothing.
  const Case cases[] = {
      {"word", ToVector(EncodeWord(4123)),
       [](auto b) -> std::optional<Bytes> {
         auto v = ParseWord(b);
         return v ? std::optional(ToVector(EncodeWord(*v))) : std::nullopt;
       }},
      {"codec count", ToVector(EncodeCodecCountAnswer(2)),
       [](auto b) -> std::optional<Bytes> {
         auto v = ParseCodecCount(b);
         return v ? std::optional(ToVector(EncodeCodecCountAnswer(*v))) : std::nullopt;
       }},
      {"paged register", ToVector(BuildWritePagedRegister(1, 3, 0x1FE, 0xFFFF, true)),
       [](auto b) -> std::optional<Bytes> {
         auto v = ParsePagedRegister(b);
         return v ? std::optional(ToVector(EncodePagedRegister(*v))) : std::nullopt;
       }},
      {"bios data", ToVector(EncodeBiosData({14, 1, 0, 0x07FF, {1, 2, 3}})),
       [](auto b) -> std::optional<Bytes> {
         auto v = ParseBiosData(b);
         return v ? std::optional(ToVector(EncodeBiosData(*v))) : std::nullopt;
       }},
      {"eq bands", EncodeEqBands(bands),
       [](auto b) -> std::optional<Bytes> {
         auto v = ParseEqBands(b);
         return v ? std::optional(EncodeEqBands(*v)) : std::nullopt;
       }},
      {"digital settings", ToVector(EncodeDigitalSettings({1, 48000})),
       [](auto b) -> std::optional<Bytes> {
         auto v = ParseDigitalSettings(b);
         return v ? std::optional(ToVector(EncodeDigitalSettings(*v))) : std::nullopt;
       }},
      {"bass manager", ToVector(EncodeBassManager(bass)),
       [](auto b) -> std::optional<Bytes> {
         auto v = ParseBassManager(b);
         return v ? std::optional(ToVector(EncodeBassManager(*v))) : std::nullopt;
       }},
      {"plug-in control", ToVector(EncodePluginControl(tone)),
       [](auto b) -> std::optional<Bytes> {
         auto v = ParsePluginControl(b);
         return v ? std::optional(ToVector(EncodePluginControl(*v))) : std::nullopt;
       }},
      {"eq summary", EncodeSelfSized(summary),
       [](auto b) -> std::optional<Bytes> {
         auto v = ParseSelfSized(b);
         return v ? std::optional(EncodeSelfSized(*v)) : std::nullopt;
       }},
      {"signal level", EncodeSelfSized(level),
       [](auto b) -> std::optional<Bytes> {
         auto v = ParseSelfSized(b);
         return v ? std::optional(EncodeSelfSized(*v)) : std::nullopt;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto again = c.reparse(c.encoded);
    ASSERT_TRUE(again);
    EXPECT_EQ(*again, c.encoded);

    // Every layout must refuse a buffer one byte short.
    Bytes shorter(c.encoded.begin(), c.encoded.end() - 1);
    EXPECT_FALSE(c.reparse(shorter));
    Bytes longer = c.encoded;
    longer.push_back(0);
    // A band array one byte long is no whole number of records either.
    EXPECT_FALSE(c.reparse(longer));
    // An empty buffer is refused as well, even for the band array, where it would be zero records.
    EXPECT_FALSE(c.reparse({}));
  }
  EXPECT_EQ(EncodeSelfSized(summary).size(), kEqSummaryBlockSize);
  EXPECT_EQ(EncodeSelfSized(level).size(), kSignalLevelBlockSize);
}

// Field values below are chosen so that the wire byte at offset i holds i + 1:
// a field at the wrong offset, of the wrong width or in the wrong byte order
// shows up as a misplaced byte. A round trip cannot see such a fault because the
// writer and the reader of a block share its layout.
constexpr uint16_t Half(size_t offset) {
  // Half(0) = 1 | 2 << 8 = 0x0201, whose little-endian bytes are 1, 2.
  return static_cast<uint16_t>((offset + 1) | (offset + 2) << 8);
}
constexpr uint32_t Word(size_t offset) {
  // Word(0) = 0x04030201, the bytes 1, 2, 3, 4.
  return static_cast<uint32_t>(Half(offset)) | static_cast<uint32_t>(Half(offset + 2)) << 16;
}
// The float whose bit pattern is Word(offset), so its wire bytes count up like those of an integer
// field.
float Float(size_t offset) { return std::bit_cast<float>(Word(offset)); }
// 1, 2, ..., n, then zeros up to `size`.
Bytes Counting(size_t n, size_t size) {
  Bytes bytes(size, 0);
  for (size_t i = 0; i < n; ++i) bytes[i] = static_cast<uint8_t>(i + 1);
  return bytes;
}

TEST(CommandSet, EveryFieldSitsAtItsOffset) {
  BassManagerBlock bass;
  bass.effectIdAndStage = Word(0);
  bass.flags = Word(4);
  bass.channelFilterFlags = Word(8);
  bass.channelFilterFrequencyHz = static_cast<int32_t>(Word(12));
  bass.channelFilterBandwidth = Float(16);
  bass.channelFilterGain = Float(20);
  // driverData[i] sits at offset 24 + i, so it holds 24 + i + 1 to continue the count.
  for (size_t i = 0; i < bass.driverData.size(); ++i) bass.driverData[i] = static_cast<uint8_t>(24 + i + 1);
  for (size_t i = 0; i < bass.channelGains.size(); ++i) bass.channelGains[i] = Float(104 + 4 * i);
  bass.submixFilterFlags = Word(128);
  bass.submixFilterFrequencyHz = static_cast<int32_t>(Word(132));
  bass.submixFilterBandwidth = Float(136);
  bass.submixFilterGain = Float(140);
  bass.submixLevel = Float(144);
  bass.submixReturnLevel = Float(148);

  const EqBandRecord band{Word(0), static_cast<int32_t>(Word(4)), Float(8), Float(12)};
  SelfSizedBlock selfSized;
  selfSized.header = {0, Half(4), Half(6), Word(8)};
  selfSized.payload = {13, 14, 15, 16};

  struct Case {
    const char* what;
    Bytes encoded;
    Bytes expected;
  };
  // In the paged register the single bytes at offsets 2 and 3 take the plain values 3 and 4. The
  // codec count answer writes only its two-byte count and leaves zeros up to kCodecCountBlockSize.
  const Case cases[] = {
      {"word", ToVector(EncodeWord(Word(0))), Counting(4, 4)},
      {"codec count", ToVector(EncodeCodecCountAnswer(Half(0))), Counting(2, kCodecCountBlockSize)},
      {"paged register", ToVector(EncodePagedRegister({Half(0), 3, 4, Half(4), Half(6), Word(8)})),
       Counting(12, 12)},
      {"bios data",
       ToVector(EncodeBiosData({Half(0), Half(2), Half(4), Half(6), {Half(8), Half(10), Half(12)}})),
       Counting(14, 14)},
      {"eq band", EncodeEqBands(std::span<const EqBandRecord>(&band, 1)), Counting(16, 16)},
      {"digital settings", ToVector(EncodeDigitalSettings({Word(0), Word(4)})), Counting(8, 8)},
      {"bass manager", ToVector(EncodeBassManager(bass)), Counting(152, 152)},
      {"plug-in control", ToVector(EncodePluginControl({{Word(0), Half(4), Half(6), Word(8)}, Word(12)})),
       Counting(16, 16)},
      // The length field is the block's own size, not the value given.
      {"self-sized", EncodeSelfSized(selfSized), {16, 0, 0, 0, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}},
  };
  for (const Case& c : cases) EXPECT_EQ(c.encoded, c.expected) << c.what;
}

TEST(SelfSized, LengthFieldMustMatchTheBuffer) {
  struct Case {
    const char* what;
    Bytes bytes;
    bool valid;
  };
  // A 12-byte buffer whose length field says 12; the next two buffers change only that field, to
  // claim more or fewer bytes than they hold.
  Bytes header12 = MakeSelfSizedBuffer(12, kEffectSpreader, 1);
  Bytes claimsMore = header12;
  claimsMore[0] = 40;
  Bytes claimsLess = MakeSelfSizedBuffer(24, kEffectSpreader, 0);
  claimsLess[0] = 12;
  const Case cases[] = {
      {"exact", header12, true},
      {"length larger than buffer", claimsMore, false},
      {"length smaller than buffer", claimsLess, false},
      {"shorter than a header", Bytes{8, 0, 0, 0, 1, 0, 0, 0}, false},
      {"empty", Bytes{}, false},
  };
  for (const Case& c : cases) {
    // SelfSizedLength and ParseSelfSized must agree on every case.
    EXPECT_EQ(SelfSizedLength(c.bytes).has_value(), c.valid) << c.what;
    EXPECT_EQ(ParseSelfSized(c.bytes).has_value(), c.valid) << c.what;
  }
  // A 20-byte buffer with a matching length field is valid as a self-sized block, yet
  // ParsePluginControl refuses it.
  EXPECT_FALSE(ParsePluginControl(MakeSelfSizedBuffer(20, kEffectInputMonitor, 0)))
      << "a plug-in control block is exactly 16 bytes";
}

}  // namespace
}  // namespace driver
