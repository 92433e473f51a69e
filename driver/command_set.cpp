/*
 * Implements the request table and the encoders and decoders declared with it. kCommands pairs
 * each control code with its name and size rule, and AllCommands and FindCommand expose it
 * read-only. Fixed-size blocks go through wire::Encode and wire::Parse. Equalizer band arrays and
 * self-sized plug-in blocks are cut up or assembled here around those layouts. No function keeps
 * state between calls.
 */
#include "driver/command_set.h"

#include <algorithm>
#include <bit>
#include <cassert>

#include "driver/block_layouts.h"

namespace driver {

namespace {

// For kFixed rows the two numbers are the exact input and output sizes, and 0 means no buffer that
// way. For example, the query rows send nothing and get 4 bytes back. kBandArray and kSelfSized
// rows carry 0 and 0, because their size comes from the buffer itself.
constexpr CommandInfo kCommands[] = {
    {IOCTL_QUERY_EQ_PRESENT, "IOCTL_QUERY_EQ_PRESENT", SizeRule::kFixed, 0, 4},
    {IOCTL_SET_EQ_BANDS, "IOCTL_SET_EQ_BANDS", SizeRule::kBandArray, 0, 0},
    {IOCTL_NUM_EQ_BANDS, "IOCTL_NUM_EQ_BANDS", SizeRule::kFixed, 4, 4},
    {IOCTL_QUERY_SPDIF_CAPS, "IOCTL_QUERY_SPDIF_CAPS", SizeRule::kFixed, 0, 4},
    {IOCTL_GET_DIGITAL_SETTINGS, "IOCTL_GET_DIGITAL_SETTINGS", SizeRule::kFixed, 0, 8},
    {IOCTL_SET_DIGITAL_SETTINGS, "IOCTL_SET_DIGITAL_SETTINGS", SizeRule::kFixed, 8, 0},
    {IOCTL_GET_DRIVER_VERSION, "IOCTL_GET_DRIVER_VERSION", SizeRule::kFixed, 4, 4},
    {IOCTL_BASSMGR_SET_CTRLS, "IOCTL_BASSMGR_SET_CTRLS", SizeRule::kFixed, 152, 0},
    {IOCTL_BASSMGR_GET_CTRLS, "IOCTL_BASSMGR_GET_CTRLS", SizeRule::kFixed, 0, 152},
    {IOCTL_PLUGIN_SET_CTRLS, "IOCTL_PLUGIN_SET_CTRLS", SizeRule::kSelfSized, 0, 0},
    {IOCTL_PLUGIN_GET_CTRLS, "IOCTL_PLUGIN_GET_CTRLS", SizeRule::kSelfSized, 0, 0},
    {IOCTL_GET_EQ_BANDS, "IOCTL_GET_EQ_BANDS", SizeRule::kBandArray, 0, 0},
    {GET_BIOS_DATA, "GET_BIOS_DATA", SizeRule::kFixed, 14, 14},
    {IOCTL_GET_SIGNAL_LEVEL, "IOCTL_GET_SIGNAL_LEVEL", SizeRule::kSelfSized, 0, 0},
    {IOCTL_GET_EQ_SUMMARY, "IOCTL_GET_EQ_SUMMARY", SizeRule::kSelfSized, 0, 0},
    {IOCTL_SAVE_USER_PRESET, "IOCTL_SAVE_USER_PRESET", SizeRule::kSelfSized, 0, 0},
    {IOCTL_LOAD_PRESET, "IOCTL_LOAD_PRESET", SizeRule::kSelfSized, 0, 0},
    {IOCTL_READ_PAGED_REGISTER, "IOCTL_READ_PAGED_REGISTER", SizeRule::kFixed, 12, 12},
    {IOCTL_GETNUM_CODECS, "IOCTL_GETNUM_CODECS", SizeRule::kFixed, 1026, 1026},
    {IOCTL_WRITE_PAGED_REGISTER, "IOCTL_WRITE_PAGED_REGISTER", SizeRule::kFixed, 12, 12},
};

}  // namespace

std::span<const CommandInfo> AllCommands() { return kCommands; }

// Linear scan over the twenty rows. Their codes are distinct, so at most one entry matches, and an
// unlisted code gives null.
const CommandInfo* FindCommand(uint32_t code) {
  for (const CommandInfo& info : kCommands) {
    if (info.code == code) return &info;
  }
  return nullptr;
}

// --- little-endian access ---------------------------------------------------

uint16_t LoadU16(std::span<const uint8_t> bytes, size_t offset) {
  // The assert vanishes under NDEBUG, so release builds rely on the caller's own size check.
  // Offset 2 in a 4-byte span passes (2 + 2 <= 4); offset 3 does not.
  assert(offset + 2 <= bytes.size());
  return wire::LoadValue<uint16_t>(bytes.subspan(offset, 2));
}

uint32_t LoadU32(std::span<const uint8_t> bytes, size_t offset) {
  assert(offset + 4 <= bytes.size());
  return wire::LoadValue<uint32_t>(bytes.subspan(offset, 4));
}

float LoadF32(std::span<const uint8_t> bytes, size_t offset) {
  assert(offset + 4 <= bytes.size());
  return wire::LoadValue<float>(bytes.subspan(offset, 4));
}

void StoreU16(std::span<uint8_t> bytes, size_t offset, uint16_t value) {
  assert(offset + 2 <= bytes.size());
  wire::StoreValue(bytes.subspan(offset, 2), value);
}

void StoreU32(std::span<uint8_t> bytes, size_t offset, uint32_t value) {
  assert(offset + 4 <= bytes.size());
  wire::StoreValue(bytes.subspan(offset, 4), value);
}

void StoreF32(std::span<uint8_t> bytes, size_t offset, float value) {
  assert(offset + 4 <= bytes.size());
  wire::StoreValue(bytes.subspan(offset, 4), value);
}

// --- single words -------------------------------------------------------------

WordBlock EncodeWord(uint32_t value) { return wire::Encode(WordValue{value}); }

// Unwraps WordValue's single field. A span the layout parse rejects yields nothing, never a
// partial value.
std::optional<uint32_t> ParseWord(std::span<const uint8_t> bytes) {
  const auto word = wire::Parse<WordValue>(bytes);
  if (!word) return std::nullopt;
  return word->value;
}

// --- codec count -------------------------------------------------------------

CodecCountBlock BuildCodecCountRequest() { return CodecCountBlock{}; }

// Only the count field is handed back from the parsed answer.
std::optional<uint16_t> ParseCodecCount(std::span<const uint8_t> bytes) {
  const auto answer = wire::Parse<CodecCountAnswer>(bytes);
  if (!answer) return std::nullopt;
  return answer->codecCount;
}

CodecCountBlock EncodeCodecCountAnswer(uint16_t codecCount) {
  return wire::Encode(CodecCountAnswer{codecCount});
}

// --- paged registers ---------------------------------------------------------

PagedRegisterBytes EncodePagedRegister(const PagedRegisterBlock& block) { return wire::Encode(block); }

std::optional<PagedRegisterBlock> ParsePagedRegister(std::span<const uint8_t> bytes) {
  return wire::Parse<PagedRegisterBlock>(bytes);
}

// Reads carry the codec index cast to 16 bits, while writes use CodecAddressForWrite. Example:
// register 0x24 on page 3 gives registerByte 0x12 and flags 0x80 | 0x03 = 0x83. Page 0x13 is
// masked to the same 0x83.
PagedRegisterBytes BuildReadPagedRegister(uint32_t codecIndex, uint8_t page,
                                          uint16_t registerNumber) {
  PagedRegisterBlock block;
  block.codec = static_cast<uint16_t>(codecIndex);
  block.registerByte = RegisterByte(registerNumber);
  block.flags = static_cast<uint8_t>(kPagedFlagAlways | (page & kPagedPageMask));
  block.direction = kPagedRead;
  return EncodePagedRegister(block);
}

// Codec index 0 becomes address 0, and any other index, e.g. 5, becomes 2. With extraWrite on page
// 2 the flags are 0x80 | 0x40 | 0x02 = 0xC2; without it they are 0x82. An odd register loses its
// low bit, so 0x25 is sent as 0x12.
PagedRegisterBytes BuildWritePagedRegister(uint32_t codecIndex, uint8_t page,
                                           uint16_t registerNumber, uint16_t value,
                                           bool extraWrite) {
  PagedRegisterBlock block;
  block.codec = CodecAddressForWrite(codecIndex);
  block.registerByte = RegisterByte(registerNumber);
  block.flags = static_cast<uint8_t>(kPagedFlagAlways | (extraWrite ? kPagedExtraWrite : 0) |
                                     (page & kPagedPageMask));
  block.value = value;
  block.direction = kPagedWrite;
  return EncodePagedRegister(block);
}

// --- BIOS data -----------------------------------------------------------------

BiosDataBytes EncodeBiosData(const BiosDataBlock& block) { return wire::Encode(block); }

std::optional<BiosDataBlock> ParseBiosData(std::span<const uint8_t> bytes) {
  return wire::Parse<BiosDataBlock>(bytes);
}

// --- equalizer bands -----------------------------------------------------------

void EncodeEqBand(const EqBandRecord& band, std::span<uint8_t> out16) { wire::EncodeInto(band, out16); }

EqBandRecord DecodeEqBand(std::span<const uint8_t> in16) { return wire::DecodeFrom<EqBandRecord>(in16); }

std::vector<uint8_t> EncodeEqBands(std::span<const EqBandRecord> bands) {
  // Band i fills its own 16-byte slot at offset i * 16, so ten bands give 160 bytes.
  std::vector<uint8_t> out(bands.size() * kEqBandRecordSize);
  for (size_t i = 0; i < bands.size(); ++i) {
    EncodeEqBand(bands[i], std::span<uint8_t>(out).subspan(i * kEqBandRecordSize, kEqBandRecordSize));
  }
  return out;
}

std::optional<std::vector<EqBandRecord>> ParseEqBands(std::span<const uint8_t> bytes) {
  // A buffer that is empty or holds a partial record is rejected whole: 48 bytes give three bands,
  // while 0 or 40 bytes give nothing.
  if (bytes.empty() || bytes.size() % kEqBandRecordSize != 0) return std::nullopt;
  std::vector<EqBandRecord> bands;
  bands.reserve(bytes.size() / kEqBandRecordSize);
  for (size_t off = 0; off < bytes.size(); off += kEqBandRecordSize) {
    bands.push_back(DecodeEqBand(bytes.subspan(off, kEqBandRecordSize)));
  }
  return bands;
}

// --- digital settings -------------------------------------------------------------

DigitalSettingsBytes EncodeDigitalSettings(const DigitalSettings& settings) {
  return wire::Encode(settings);
}

std::optional<DigitalSettings> ParseDigitalSettings(std::span<const uint8_t> bytes) {
  return wire::Parse<DigitalSettings>(bytes);
}

// --- bass manager ---------------------------------------------------------------

BassManagerBytes EncodeBassManager(const BassManagerBlock& block) { return wire::Encode(block); }

std::optional<BassManagerBlock> ParseBassManager(std::span<const uint8_t> bytes) {
  return wire::Parse<BassManagerBlock>(bytes);
}

// --- self-sized blocks -------------------------------------------------------------

std::optional<uint32_t> SelfSizedLength(std::span<const uint8_t> bytes) {
  // The bounds are checked first so the header decode never reads past the span. Buffers of 11 or
  // 70000 bytes give nothing.
  if (bytes.size() < kPluginHeaderSize || bytes.size() > kMaxSelfSizedBlock) return std::nullopt;
  const uint32_t length = wire::DecodeFrom<PluginHeader>(bytes).length;
  // A 40-byte buffer whose header claims 36 is rejected, because the declared and real sizes must
  // match exactly.
  if (length != bytes.size()) return std::nullopt;
  return length;
}

std::vector<uint8_t> EncodeSelfSized(const SelfSizedBlock& block) {
  // The caller's header.length is ignored and replaced by 12 plus the payload size, so a 4-byte
  // payload yields 16 bytes with length 16.
  std::vector<uint8_t> out(kPluginHeaderSize + block.payload.size());
  PluginHeader header = block.header;
  header.length = static_cast<uint32_t>(out.size());
  wire::EncodeInto(header, out);
  std::copy(block.payload.begin(), block.payload.end(), out.begin() + kPluginHeaderSize);
  return out;
}

std::optional<SelfSizedBlock> ParseSelfSized(std::span<const uint8_t> bytes) {
  if (!SelfSizedLength(bytes)) return std::nullopt;
  SelfSizedBlock block;
  block.header = wire::DecodeFrom<PluginHeader>(bytes);
  block.payload.assign(bytes.begin() + kPluginHeaderSize, bytes.end());
  return block;
}

std::vector<uint8_t> MakeSelfSizedBuffer(uint32_t totalSize, uint16_t effectId, uint16_t stage) {
  // Clamps into [12, 65536], so 0 becomes 12 and 100000 becomes 65536. The length field records
  // the clamped size, so SelfSizedLength accepts the buffer. Flags and payload start zeroed.
  const size_t size = std::clamp<size_t>(totalSize, kPluginHeaderSize, kMaxSelfSizedBlock);
  std::vector<uint8_t> out(size);
  wire::EncodeInto(PluginHeader{static_cast<uint32_t>(size), effectId, stage, 0}, out);
  return out;
}

PluginControlBytes EncodePluginControl(const PluginControlBlock& block) { return wire::Encode(block); }

std::optional<PluginControlBlock> ParsePluginControl(std::span<const uint8_t> bytes) {
  // Needs both a self-consistent length field and a successful fixed-layout parse. A 16-byte
  // buffer whose header claims another length is refused.
  if (!SelfSizedLength(bytes)) return std::nullopt;
  return wire::Parse<PluginControlBlock>(bytes);
}

PluginControlBytes BuildInputMonitorBlock(bool enabled, float gainDb) {
  PluginControlBlock block;
  // The length is fixed at 16 and the stage at 0. Flags are 1 only when enabled, and the gain's
  // float bits fill the parameter.
  block.header = {kPluginControlBlockSize, kEffectInputMonitor, 0, enabled ? kPluginEnabled : 0};
  SetParameterFloat(block, gainDb);
  return EncodePluginControl(block);
}

PluginControlBytes BuildTestToneBlock(bool enabled, uint32_t frequencyHz) {
  PluginControlBlock block;
  block.header = {kPluginControlBlockSize, kEffectTestTone, 0, enabled ? kPluginEnabled : 0};
  // Stored as a plain integer, not as float bits, so read it directly rather than through
  // ParameterAsFloat.
  block.parameter = frequencyHz;
  return EncodePluginControl(block);
}

float ParameterAsFloat(const PluginControlBlock& block) {
  // bit_cast keeps the 32 bits unchanged with no numeric conversion. SetParameterFloat is its
  // exact inverse, so a gain reads back identical.
  return std::bit_cast<float>(block.parameter);
}

void SetParameterFloat(PluginControlBlock& block, float value) {
  block.parameter = std::bit_cast<uint32_t>(value);
}

}  // namespace driver
