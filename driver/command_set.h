// The codec driver's request set: control codes and the byte layout of every
// request's input and output buffers.
//
// All multi-byte fields are little-endian on the wire whatever the host order.
// The structs below hold the decoded fields in wire order (their sizes are checked
// against the wire sizes); the Encode*/Build* functions write the exact bytes and
// the Parse* functions read them back, both from the one table per block in
// driver/block_layouts.h. Parse functions check the buffer size first,
// never read past the span and return nothing for a buffer of the wrong size.
// Fields a sender leaves unset are sent as zeros.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace driver {

// ---------------------------------------------------------------------------
// Control codes: device type 0x2F (kernel streaming), buffered, any access.

constexpr uint32_t MakeControlCode(uint32_t function) {
  return 0x2Fu * 65536u + function * 4u;
}

constexpr uint32_t IOCTL_QUERY_EQ_PRESENT = MakeControlCode(0x80C);
constexpr uint32_t IOCTL_SET_EQ_BANDS = MakeControlCode(0x80E);
constexpr uint32_t IOCTL_NUM_EQ_BANDS = MakeControlCode(0x80F);
constexpr uint32_t IOCTL_QUERY_SPDIF_CAPS = MakeControlCode(0x810);
constexpr uint32_t IOCTL_GET_DIGITAL_SETTINGS = MakeControlCode(0x811);
constexpr uint32_t IOCTL_SET_DIGITAL_SETTINGS = MakeControlCode(0x812);
constexpr uint32_t IOCTL_GET_DRIVER_VERSION = MakeControlCode(0x815);
constexpr uint32_t IOCTL_BASSMGR_SET_CTRLS = MakeControlCode(0x819);
constexpr uint32_t IOCTL_BASSMGR_GET_CTRLS = MakeControlCode(0x81A);
constexpr uint32_t IOCTL_PLUGIN_SET_CTRLS = MakeControlCode(0x81B);
constexpr uint32_t IOCTL_PLUGIN_GET_CTRLS = MakeControlCode(0x81C);
constexpr uint32_t IOCTL_GET_EQ_BANDS = MakeControlCode(0x81D);
constexpr uint32_t GET_BIOS_DATA = MakeControlCode(0x81E);
constexpr uint32_t IOCTL_GET_SIGNAL_LEVEL = MakeControlCode(0x821);
constexpr uint32_t IOCTL_GET_EQ_SUMMARY = MakeControlCode(0x822);
constexpr uint32_t IOCTL_SAVE_USER_PRESET = MakeControlCode(0x823);
constexpr uint32_t IOCTL_LOAD_PRESET = MakeControlCode(0x824);
constexpr uint32_t IOCTL_READ_PAGED_REGISTER = MakeControlCode(0x901);
constexpr uint32_t IOCTL_GETNUM_CODECS = MakeControlCode(0x902);
constexpr uint32_t IOCTL_WRITE_PAGED_REGISTER = MakeControlCode(0x905);

static_assert(IOCTL_QUERY_EQ_PRESENT == 0x2F2030);
static_assert(GET_BIOS_DATA == 0x2F2078);
static_assert(IOCTL_READ_PAGED_REGISTER == 0x2F2404);
static_assert(IOCTL_WRITE_PAGED_REGISTER == 0x2F2414);

// How a request's buffer sizes are determined.
enum class SizeRule {
  kFixed,      // exactly inputBytes in, outputBytes out
  kBandArray,  // a whole number (at least one) of 16-byte band records
  kSelfSized,  // first 32-bit field is the total length, used for input and output
};

struct CommandInfo {
  uint32_t code;
  const char* name;
  SizeRule rule;
  uint32_t inputBytes;   // kFixed only
  uint32_t outputBytes;  // kFixed only
};

// Every request of the set, in code order.
std::span<const CommandInfo> AllCommands();
// The entry for `code`, or null for a code outside the set.
const CommandInfo* FindCommand(uint32_t code);

// ---------------------------------------------------------------------------
// Little-endian field access. Callers check the span's size first; these only
// assert it in debug builds.

uint16_t LoadU16(std::span<const uint8_t> bytes, size_t offset);
uint32_t LoadU32(std::span<const uint8_t> bytes, size_t offset);
float LoadF32(std::span<const uint8_t> bytes, size_t offset);
void StoreU16(std::span<uint8_t> bytes, size_t offset, uint16_t value);
void StoreU32(std::span<uint8_t> bytes, size_t offset, uint32_t value);
void StoreF32(std::span<uint8_t> bytes, size_t offset, float value);

// ---------------------------------------------------------------------------
// One unsigned 32-bit field: IOCTL_NUM_EQ_BANDS and IOCTL_GET_DRIVER_VERSION (4 in,
// 4 out; input 0), IOCTL_QUERY_EQ_PRESENT and IOCTL_QUERY_SPDIF_CAPS (4 out).

constexpr size_t kWordBlockSize = 4;
using WordBlock = std::array<uint8_t, kWordBlockSize>;

WordBlock EncodeWord(uint32_t value);
std::optional<uint32_t> ParseWord(std::span<const uint8_t> bytes);

inline WordBlock BuildNumEqBandsRequest() { return EncodeWord(0); }
inline WordBlock BuildDriverVersionRequest() { return EncodeWord(0); }

constexpr uint32_t kSpdifPresentBit = 0x1;  // bit 0 of the S/PDIF capability answer

// ---------------------------------------------------------------------------
// IOCTL_GETNUM_CODECS: the same 1026-byte buffer in and out.

constexpr size_t kCodecCountBlockSize = 1026;
using CodecCountBlock = std::array<uint8_t, kCodecCountBlockSize>;

CodecCountBlock BuildCodecCountRequest();  // all zeros
// The number of codecs (offset 0, 16 bits) from the answer.
std::optional<uint16_t> ParseCodecCount(std::span<const uint8_t> bytes);
CodecCountBlock EncodeCodecCountAnswer(uint16_t codecCount);

// ---------------------------------------------------------------------------
// IOCTL_READ_PAGED_REGISTER / IOCTL_WRITE_PAGED_REGISTER: 12 bytes in and out.

struct PagedRegisterBlock {
  uint16_t codec = 0;         // read: codec index; write: codec address
  uint8_t registerByte = 0;   // register number / 2
  uint8_t flags = 0;          // kPagedPageMask | kPagedExtraWrite | kPagedFlagAlways
  uint16_t value = 0;         // write: value to write; out: the register's value
  uint16_t reserved = 0;
  uint32_t direction = 0;     // kPagedRead or kPagedWrite
};
static_assert(sizeof(PagedRegisterBlock) == 12);
constexpr size_t kPagedRegisterBlockSize = 12;
using PagedRegisterBytes = std::array<uint8_t, kPagedRegisterBlockSize>;

constexpr uint8_t kPagedPageMask = 0x0F;
constexpr uint8_t kPagedExtraWrite = 0x40;
constexpr uint8_t kPagedFlagAlways = 0x80;
constexpr uint32_t kPagedRead = 0;
constexpr uint32_t kPagedWrite = 1;

// Codec registers sit at even byte addresses; the request carries the address / 2.
constexpr uint8_t RegisterByte(uint16_t registerNumber) {
  return static_cast<uint8_t>(registerNumber >> 1);
}
constexpr uint16_t RegisterNumber(uint8_t registerByte) {
  return static_cast<uint16_t>(registerByte) << 1;
}
// Writes address the codec by its bus address: 0 for the first, 2 for any other.
constexpr uint16_t CodecAddressForWrite(uint32_t codecIndex) {
  return codecIndex == 0 ? 0 : 2;
}
constexpr uint8_t PageOf(uint8_t flags) { return flags & kPagedPageMask; }

PagedRegisterBytes EncodePagedRegister(const PagedRegisterBlock& block);
std::optional<PagedRegisterBlock> ParsePagedRegister(std::span<const uint8_t> bytes);

PagedRegisterBytes BuildReadPagedRegister(uint32_t codecIndex, uint8_t page,
                                          uint16_t registerNumber);
PagedRegisterBytes BuildWritePagedRegister(uint32_t codecIndex, uint8_t page,
                                           uint16_t registerNumber, uint16_t value,
                                           bool extraWrite);

// ---------------------------------------------------------------------------
// GET_BIOS_DATA: 14 bytes in and out.

struct BiosDataBlock {
  uint16_t length = 14;
  uint16_t command = 1;
  uint16_t reserved0 = 0;
  uint16_t status = 0;  // in: stage 0; out: the jack-presence word
  std::array<uint16_t, 3> reserved = {};
};
static_assert(sizeof(BiosDataBlock) == 14);
constexpr size_t kBiosDataBlockSize = 14;
using BiosDataBytes = std::array<uint8_t, kBiosDataBlockSize>;

constexpr uint16_t kBiosFrontJackMask = 0x001F;  // bits 0-4: front-panel jack detect
constexpr uint16_t kBiosRearJackMask = 0x03E0;   // bits 5-9: rear-panel jack detect
constexpr uint16_t kBiosDockPresent = 0x0400;    // bit 10: docking station present

BiosDataBytes EncodeBiosData(const BiosDataBlock& block);
std::optional<BiosDataBlock> ParseBiosData(std::span<const uint8_t> bytes);
inline BiosDataBytes BuildBiosDataRequest() { return EncodeBiosData(BiosDataBlock{}); }
constexpr bool IsDocked(uint16_t biosStatus) { return (biosStatus & kBiosDockPresent) != 0; }

// ---------------------------------------------------------------------------
// IOCTL_SET_EQ_BANDS / IOCTL_GET_EQ_BANDS: an array of 16-byte band records.

struct EqBandRecord {
  uint32_t flags = 0;        // bits 0-7 type/options, 8-15 0xFF, bit 16+index = band
  int32_t frequencyHz = 0;
  float bandwidth = 0.0f;
  float gain = 0.0f;
};
static_assert(sizeof(EqBandRecord) == 16);
constexpr size_t kEqBandRecordSize = 16;
constexpr size_t kStandardEqBandCount = 10;  // what the server always sends

constexpr uint32_t kEqBandTypeMask = 0x8F;
constexpr uint32_t kEqBandInitBits = 0xFF00;
constexpr uint32_t EqBandBit(uint32_t bandIndex) { return 1u << (16 + bandIndex); }

void EncodeEqBand(const EqBandRecord& band, std::span<uint8_t> out16);
EqBandRecord DecodeEqBand(std::span<const uint8_t> in16);
std::vector<uint8_t> EncodeEqBands(std::span<const EqBandRecord> bands);
// A non-empty whole number of records, else nothing.
std::optional<std::vector<EqBandRecord>> ParseEqBands(std::span<const uint8_t> bytes);

// ---------------------------------------------------------------------------
// IOCTL_SET_DIGITAL_SETTINGS / IOCTL_GET_DIGITAL_SETTINGS: 8 bytes.

struct DigitalSettings {
  uint32_t spdifEnabled = 0;  // 0 = transmitter off
  uint32_t sampleRateHz = 0;  // fixed digital output sample rate
};
static_assert(sizeof(DigitalSettings) == 8);
constexpr size_t kDigitalSettingsSize = 8;
using DigitalSettingsBytes = std::array<uint8_t, kDigitalSettingsSize>;

DigitalSettingsBytes EncodeDigitalSettings(const DigitalSettings& settings);
std::optional<DigitalSettings> ParseDigitalSettings(std::span<const uint8_t> bytes);

// ---------------------------------------------------------------------------
// IOCTL_BASSMGR_SET_CTRLS / IOCTL_BASSMGR_GET_CTRLS: the 152-byte control block,
// read whole, modified and written whole.

struct BassManagerBlock {
  uint32_t effectIdAndStage = 0;  // as last returned by the driver
  uint32_t flags = 0;             // kBassMgr* bits; others as returned
  uint32_t channelFilterFlags = 0;
  int32_t channelFilterFrequencyHz = 0;
  float channelFilterBandwidth = 0.0f;
  float channelFilterGain = 0.0f;
  std::array<uint8_t, 80> driverData = {};  // the driver's own; preserved as is
  std::array<float, 6> channelGains = {};
  uint32_t submixFilterFlags = 0;
  int32_t submixFilterFrequencyHz = 0;
  float submixFilterBandwidth = 0.0f;
  float submixFilterGain = 0.0f;
  float submixLevel = 0.0f;
  float submixReturnLevel = 0.0f;
};
static_assert(sizeof(BassManagerBlock) == 152);
constexpr size_t kBassManagerBlockSize = 152;
using BassManagerBytes = std::array<uint8_t, kBassManagerBlockSize>;

constexpr uint32_t kBassMgrBypass = 0x1;
constexpr uint32_t kBassMgrSubmixChanged = 0x2;
constexpr uint32_t kBassMgrChannelChanged = 0x4;
constexpr uint32_t kBassMgrChannelFilterInit = 0x00013F01;
constexpr uint32_t kBassMgrSubmixFilterInit = 0x00010102;

BassManagerBytes EncodeBassManager(const BassManagerBlock& block);
std::optional<BassManagerBlock> ParseBassManager(std::span<const uint8_t> bytes);

// ---------------------------------------------------------------------------
// Self-sized blocks: IOCTL_PLUGIN_SET_CTRLS / IOCTL_PLUGIN_GET_CTRLS and the
// signal-level, equalizer-summary and preset requests. Each starts with the
// plug-in block header; its length field is the whole buffer's size.

struct PluginHeader {
  uint32_t length = 0;    // total buffer length, header included
  uint16_t effectId = 0;  // kEffect*
  uint16_t stage = 0;     // 0 output side, 1 input side
  uint32_t flags = 0;     // bit 0 = enabled
};
static_assert(sizeof(PluginHeader) == 12);
constexpr size_t kPluginHeaderSize = 12;

constexpr uint16_t kEffectEqBand = 1;
constexpr uint16_t kEffectBassManager = 2;
constexpr uint16_t kEffectInputMonitor = 3;
constexpr uint16_t kEffectTestTone = 4;
constexpr uint16_t kEffectDynamics1 = 5;
constexpr uint16_t kEffectDynamics2 = 6;
constexpr uint16_t kEffectSpreader = 8;
constexpr uint32_t kPluginEnabled = 0x1;

constexpr size_t kSignalLevelBlockSize = 12;
constexpr size_t kEqSummaryBlockSize = 96;
// Upper bound on a self-sized block; anything larger is treated as malformed.
constexpr size_t kMaxSelfSizedBlock = 65536;

// The declared length of a self-sized buffer if it is at least a header, at most
// kMaxSelfSizedBlock and equal to the buffer's size; otherwise nothing.
std::optional<uint32_t> SelfSizedLength(std::span<const uint8_t> bytes);

struct SelfSizedBlock {
  PluginHeader header;           // header.length is recomputed when encoding
  std::vector<uint8_t> payload;  // the bytes after the header
};
std::vector<uint8_t> EncodeSelfSized(const SelfSizedBlock& block);
std::optional<SelfSizedBlock> ParseSelfSized(std::span<const uint8_t> bytes);
// A zeroed block of `totalSize` bytes (at least a header) with its length field set.
std::vector<uint8_t> MakeSelfSizedBuffer(uint32_t totalSize, uint16_t effectId,
                                         uint16_t stage);

// The 16-byte plug-in block the server sends: header plus one parameter, which is
// the monitor gain in dB (IEEE single) for the input monitor and the tone frequency
// in Hz (whole number) for the test-tone generator.
struct PluginControlBlock {
  PluginHeader header;
  uint32_t parameter = 0;  // raw bits; see the accessors below
};
static_assert(sizeof(PluginControlBlock) == 16);
constexpr size_t kPluginControlBlockSize = 16;
using PluginControlBytes = std::array<uint8_t, kPluginControlBlockSize>;

PluginControlBytes EncodePluginControl(const PluginControlBlock& block);
std::optional<PluginControlBlock> ParsePluginControl(std::span<const uint8_t> bytes);
PluginControlBytes BuildInputMonitorBlock(bool enabled, float gainDb);
PluginControlBytes BuildTestToneBlock(bool enabled, uint32_t frequencyHz);
float ParameterAsFloat(const PluginControlBlock& block);
void SetParameterFloat(PluginControlBlock& block, float value);

}  // namespace driver
