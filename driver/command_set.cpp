#include "driver/command_set.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstring>

namespace driver {

namespace {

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

const CommandInfo* FindCommand(uint32_t code) {
  for (const CommandInfo& info : kCommands) {
    if (info.code == code) return &info;
  }
  return nullptr;
}

// --- little-endian access ---------------------------------------------------

uint16_t LoadU16(std::span<const uint8_t> bytes, size_t offset) {
  assert(offset + 2 <= bytes.size());
  return static_cast<uint16_t>(bytes[offset] | (bytes[offset + 1] << 8));
}

uint32_t LoadU32(std::span<const uint8_t> bytes, size_t offset) {
  assert(offset + 4 <= bytes.size());
  return static_cast<uint32_t>(bytes[offset]) |
         (static_cast<uint32_t>(bytes[offset + 1]) << 8) |
         (static_cast<uint32_t>(bytes[offset + 2]) << 16) |
         (static_cast<uint32_t>(bytes[offset + 3]) << 24);
}

float LoadF32(std::span<const uint8_t> bytes, size_t offset) {
  return std::bit_cast<float>(LoadU32(bytes, offset));
}

void StoreU16(std::span<uint8_t> bytes, size_t offset, uint16_t value) {
  assert(offset + 2 <= bytes.size());
  bytes[offset] = static_cast<uint8_t>(value);
  bytes[offset + 1] = static_cast<uint8_t>(value >> 8);
}

void StoreU32(std::span<uint8_t> bytes, size_t offset, uint32_t value) {
  assert(offset + 4 <= bytes.size());
  for (size_t i = 0; i < 4; ++i) bytes[offset + i] = static_cast<uint8_t>(value >> (8 * i));
}

void StoreF32(std::span<uint8_t> bytes, size_t offset, float value) {
  StoreU32(bytes, offset, std::bit_cast<uint32_t>(value));
}

// --- single words -------------------------------------------------------------

WordBlock EncodeWord(uint32_t value) {
  WordBlock out{};
  StoreU32(out, 0, value);
  return out;
}

std::optional<uint32_t> ParseWord(std::span<const uint8_t> bytes) {
  if (bytes.size() != kWordBlockSize) return std::nullopt;
  return LoadU32(bytes, 0);
}

// --- codec count -------------------------------------------------------------

CodecCountBlock BuildCodecCountRequest() { return CodecCountBlock{}; }

std::optional<uint16_t> ParseCodecCount(std::span<const uint8_t> bytes) {
  if (bytes.size() != kCodecCountBlockSize) return std::nullopt;
  return LoadU16(bytes, 0);
}

CodecCountBlock EncodeCodecCountAnswer(uint16_t codecCount) {
  CodecCountBlock out{};
  StoreU16(out, 0, codecCount);
  return out;
}

// --- paged registers ---------------------------------------------------------

PagedRegisterBytes EncodePagedRegister(const PagedRegisterBlock& block) {
  PagedRegisterBytes out{};
  StoreU16(out, 0, block.codec);
  out[2] = block.registerByte;
  out[3] = block.flags;
  StoreU16(out, 4, block.value);
  StoreU16(out, 6, block.reserved);
  StoreU32(out, 8, block.direction);
  return out;
}

std::optional<PagedRegisterBlock> ParsePagedRegister(std::span<const uint8_t> bytes) {
  if (bytes.size() != kPagedRegisterBlockSize) return std::nullopt;
  PagedRegisterBlock block;
  block.codec = LoadU16(bytes, 0);
  block.registerByte = bytes[2];
  block.flags = bytes[3];
  block.value = LoadU16(bytes, 4);
  block.reserved = LoadU16(bytes, 6);
  block.direction = LoadU32(bytes, 8);
  return block;
}

PagedRegisterBytes BuildReadPagedRegister(uint32_t codecIndex, uint8_t page,
                                          uint16_t registerNumber) {
  PagedRegisterBlock block;
  block.codec = static_cast<uint16_t>(codecIndex);
  block.registerByte = RegisterByte(registerNumber);
  block.flags = static_cast<uint8_t>(kPagedFlagAlways | (page & kPagedPageMask));
  block.direction = kPagedRead;
  return EncodePagedRegister(block);
}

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

BiosDataBytes EncodeBiosData(const BiosDataBlock& block) {
  BiosDataBytes out{};
  StoreU16(out, 0, block.length);
  StoreU16(out, 2, block.command);
  StoreU16(out, 4, block.reserved0);
  StoreU16(out, 6, block.status);
  for (size_t i = 0; i < block.reserved.size(); ++i) StoreU16(out, 8 + 2 * i, block.reserved[i]);
  return out;
}

std::optional<BiosDataBlock> ParseBiosData(std::span<const uint8_t> bytes) {
  if (bytes.size() != kBiosDataBlockSize) return std::nullopt;
  BiosDataBlock block;
  block.length = LoadU16(bytes, 0);
  block.command = LoadU16(bytes, 2);
  block.reserved0 = LoadU16(bytes, 4);
  block.status = LoadU16(bytes, 6);
  for (size_t i = 0; i < block.reserved.size(); ++i) block.reserved[i] = LoadU16(bytes, 8 + 2 * i);
  return block;
}

// --- equalizer bands -----------------------------------------------------------

void EncodeEqBand(const EqBandRecord& band, std::span<uint8_t> out16) {
  assert(out16.size() >= kEqBandRecordSize);
  StoreU32(out16, 0, band.flags);
  StoreU32(out16, 4, static_cast<uint32_t>(band.frequencyHz));
  StoreF32(out16, 8, band.bandwidth);
  StoreF32(out16, 12, band.gain);
}

EqBandRecord DecodeEqBand(std::span<const uint8_t> in16) {
  assert(in16.size() >= kEqBandRecordSize);
  EqBandRecord band;
  band.flags = LoadU32(in16, 0);
  band.frequencyHz = static_cast<int32_t>(LoadU32(in16, 4));
  band.bandwidth = LoadF32(in16, 8);
  band.gain = LoadF32(in16, 12);
  return band;
}

std::vector<uint8_t> EncodeEqBands(std::span<const EqBandRecord> bands) {
  std::vector<uint8_t> out(bands.size() * kEqBandRecordSize);
  for (size_t i = 0; i < bands.size(); ++i) {
    EncodeEqBand(bands[i], std::span<uint8_t>(out).subspan(i * kEqBandRecordSize, kEqBandRecordSize));
  }
  return out;
}

std::optional<std::vector<EqBandRecord>> ParseEqBands(std::span<const uint8_t> bytes) {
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
  DigitalSettingsBytes out{};
  StoreU32(out, 0, settings.spdifEnabled);
  StoreU32(out, 4, settings.sampleRateHz);
  return out;
}

std::optional<DigitalSettings> ParseDigitalSettings(std::span<const uint8_t> bytes) {
  if (bytes.size() != kDigitalSettingsSize) return std::nullopt;
  return DigitalSettings{LoadU32(bytes, 0), LoadU32(bytes, 4)};
}

// --- bass manager ---------------------------------------------------------------

BassManagerBytes EncodeBassManager(const BassManagerBlock& b) {
  BassManagerBytes out{};
  StoreU32(out, 0, b.effectIdAndStage);
  StoreU32(out, 4, b.flags);
  StoreU32(out, 8, b.channelFilterFlags);
  StoreU32(out, 12, static_cast<uint32_t>(b.channelFilterFrequencyHz));
  StoreF32(out, 16, b.channelFilterBandwidth);
  StoreF32(out, 20, b.channelFilterGain);
  std::copy(b.driverData.begin(), b.driverData.end(), out.begin() + 24);
  for (size_t i = 0; i < b.channelGains.size(); ++i) StoreF32(out, 104 + 4 * i, b.channelGains[i]);
  StoreU32(out, 128, b.submixFilterFlags);
  StoreU32(out, 132, static_cast<uint32_t>(b.submixFilterFrequencyHz));
  StoreF32(out, 136, b.submixFilterBandwidth);
  StoreF32(out, 140, b.submixFilterGain);
  StoreF32(out, 144, b.submixLevel);
  StoreF32(out, 148, b.submixReturnLevel);
  return out;
}

std::optional<BassManagerBlock> ParseBassManager(std::span<const uint8_t> bytes) {
  if (bytes.size() != kBassManagerBlockSize) return std::nullopt;
  BassManagerBlock b;
  b.effectIdAndStage = LoadU32(bytes, 0);
  b.flags = LoadU32(bytes, 4);
  b.channelFilterFlags = LoadU32(bytes, 8);
  b.channelFilterFrequencyHz = static_cast<int32_t>(LoadU32(bytes, 12));
  b.channelFilterBandwidth = LoadF32(bytes, 16);
  b.channelFilterGain = LoadF32(bytes, 20);
  std::copy(bytes.begin() + 24, bytes.begin() + 104, b.driverData.begin());
  for (size_t i = 0; i < b.channelGains.size(); ++i) b.channelGains[i] = LoadF32(bytes, 104 + 4 * i);
  b.submixFilterFlags = LoadU32(bytes, 128);
  b.submixFilterFrequencyHz = static_cast<int32_t>(LoadU32(bytes, 132));
  b.submixFilterBandwidth = LoadF32(bytes, 136);
  b.submixFilterGain = LoadF32(bytes, 140);
  b.submixLevel = LoadF32(bytes, 144);
  b.submixReturnLevel = LoadF32(bytes, 148);
  return b;
}

// --- self-sized blocks -------------------------------------------------------------

namespace {

void StoreHeader(std::span<uint8_t> out, const PluginHeader& h) {
  StoreU32(out, 0, h.length);
  StoreU16(out, 4, h.effectId);
  StoreU16(out, 6, h.stage);
  StoreU32(out, 8, h.flags);
}

PluginHeader LoadHeader(std::span<const uint8_t> in) {
  return PluginHeader{LoadU32(in, 0), LoadU16(in, 4), LoadU16(in, 6), LoadU32(in, 8)};
}

}  // namespace

std::optional<uint32_t> SelfSizedLength(std::span<const uint8_t> bytes) {
  if (bytes.size() < kPluginHeaderSize || bytes.size() > kMaxSelfSizedBlock) return std::nullopt;
  const uint32_t length = LoadU32(bytes, 0);
  if (length != bytes.size()) return std::nullopt;
  return length;
}

std::vector<uint8_t> EncodeSelfSized(const SelfSizedBlock& block) {
  std::vector<uint8_t> out(kPluginHeaderSize + block.payload.size());
  PluginHeader header = block.header;
  header.length = static_cast<uint32_t>(out.size());
  StoreHeader(out, header);
  std::copy(block.payload.begin(), block.payload.end(), out.begin() + kPluginHeaderSize);
  return out;
}

std::optional<SelfSizedBlock> ParseSelfSized(std::span<const uint8_t> bytes) {
  if (!SelfSizedLength(bytes)) return std::nullopt;
  SelfSizedBlock block;
  block.header = LoadHeader(bytes);
  block.payload.assign(bytes.begin() + kPluginHeaderSize, bytes.end());
  return block;
}

std::vector<uint8_t> MakeSelfSizedBuffer(uint32_t totalSize, uint16_t effectId, uint16_t stage) {
  const size_t size = std::clamp<size_t>(totalSize, kPluginHeaderSize, kMaxSelfSizedBlock);
  std::vector<uint8_t> out(size);
  StoreHeader(out, PluginHeader{static_cast<uint32_t>(size), effectId, stage, 0});
  return out;
}

PluginControlBytes EncodePluginControl(const PluginControlBlock& block) {
  PluginControlBytes out{};
  StoreHeader(out, block.header);
  StoreU32(out, 12, block.parameter);
  return out;
}

std::optional<PluginControlBlock> ParsePluginControl(std::span<const uint8_t> bytes) {
  if (bytes.size() != kPluginControlBlockSize || !SelfSizedLength(bytes)) return std::nullopt;
  return PluginControlBlock{LoadHeader(bytes), LoadU32(bytes, 12)};
}

PluginControlBytes BuildInputMonitorBlock(bool enabled, float gainDb) {
  PluginControlBlock block;
  block.header = {kPluginControlBlockSize, kEffectInputMonitor, 0, enabled ? kPluginEnabled : 0};
  SetParameterFloat(block, gainDb);
  return EncodePluginControl(block);
}

PluginControlBytes BuildTestToneBlock(bool enabled, uint32_t frequencyHz) {
  PluginControlBlock block;
  block.header = {kPluginControlBlockSize, kEffectTestTone, 0, enabled ? kPluginEnabled : 0};
  block.parameter = frequencyHz;
  return EncodePluginControl(block);
}

float ParameterAsFloat(const PluginControlBlock& block) {
  return std::bit_cast<float>(block.parameter);
}

void SetParameterFloat(PluginControlBlock& block, float value) {
  block.parameter = std::bit_cast<uint32_t>(value);
}

}  // namespace driver
