/*
 * Keeps the simulated driver's effect state as byte blocks and answers the DSP requests against
 * them. The constructor gives every block its starting values. The Set/Get methods check a
 * request's self-sized length and size, find the stored block through PluginSlot by effect
 * identifier and stage, and copy bytes in or out. The bass manager is handled apart: its plug-in
 * form has four leading bytes before the stored block. A preset stores a snapshot of all blocks
 * under a wide name, and loading it restores only the effect recorded with it. Describe renders
 * the whole state as text.
 */
#include "simulator/dsp_state.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sstream>

#include "driver/eq_band_address.h"
#include "simulator/eq_band_slots.h"

namespace kdrv22a_sim {
namespace {

using driver::LoadF32;
using driver::LoadU16;
using driver::LoadU32;
using driver::StoreF32;
using driver::StoreU16;
using driver::StoreU32;

// Centre frequencies of the first ten band records; records past the tenth sit at 16000 Hz.
constexpr int kStandardCentres[] = {31, 62, 125, 250, 500, 1000, 2000, 4000, 8000, 16000};

// Fills the common block header: bytes 0–3 hold the block's own length, 4–5 the effect identifier,
// 6–7 the stage.
void Header(std::span<uint8_t> block, uint16_t effect, uint16_t stage) {
  StoreU32(block, 0, static_cast<uint32_t>(block.size()));
  StoreU16(block, 4, effect);
  StoreU16(block, 6, stage);
}

}  // namespace

// A fixed pattern 0xA0, 0xA1, … 0xEF. Describe compares the stored bytes against it to show
// whether a write changed the driver's private part.
std::array<uint8_t, 80> DspState::DriverPrivateData() {
  std::array<uint8_t, 80> data{};
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(0xA0 + i);
  return data;
}

DspState::DspState(const DriverDescription& driver) : driver_(driver) {
  // A driver with fewer bands still takes the standard ten-record table; the
  // records past its own bands are kept and do nothing.
  const uint32_t records = std::max<uint32_t>(driver.eqBands, driver::kStandardEqBandCount);
  for (uint32_t i = 0; i < records; ++i) {
    driver::EqBandRecord band;
    // The first record gets type 1 and the record at the driver's last band gets type 2. With ten
    // bands, record 0 is 1, record 9 is 2 and the rest 0. With one band, the i == 0 test comes
    // first, so no record gets 2.
    uint32_t type = i == 0 ? 1 : i + 1 == driver.eqBands ? 2 : 0;
    band.flags = driver::EqBandFlags(i) | type;
    band.frequencyHz = i < 10 ? kStandardCentres[i] : 16000;
    band.bandwidth = 1.0f;
    blocks_.eqBands.push_back(band);
  }
  driver::BassManagerBlock bass;
  bass.effectIdAndStage = driver::kEffectBassManager;
  bass.channelFilterFlags = driver::kBassMgrChannelFilterInit;
  bass.channelFilterFrequencyHz = 80;
  bass.channelFilterBandwidth = 1.0f;
  bass.driverData = DriverPrivateData();
  bass.channelGains = {1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
  bass.submixFilterFlags = driver::kBassMgrSubmixFilterInit;
  bass.submixFilterFrequencyHz = 80;
  bass.submixFilterBandwidth = 1.0f;
  bass.submixLevel = 1.0f;
  bass.submixReturnLevel = 1.0f;
  blocks_.bass = driver::EncodeBassManager(bass);

  // Each private band block carries its index at offset 12, the channel mask at 16, the frequency
  // at 28 and the bandwidth at 36. PluginSlot later finds a block by the index at offset 12.
  for (uint32_t i = 0; i < driver.privateEqBands; ++i) {
    std::array<uint8_t, kEqBandBlockSize> b{};
    Header(b, driver::kEffectEqBand, 0);
    StoreU32(b, 12, i);
    StoreU32(b, 16, 0x3F);  // all six channels
    StoreF32(b, 28, static_cast<float>(i < 10 ? kStandardCentres[i] : 16000));
    StoreF32(b, 36, 1.0f);
    blocks_.privateBands.push_back(b);
  }
  blocks_.monitor = driver::BuildInputMonitorBlock(true, 0.0f);
  blocks_.tone = driver::BuildTestToneBlock(false, 1000);
  for (uint16_t p = 0; p < 2; ++p) {
    for (uint16_t s = 0; s < 2; ++s) {
      auto& d = blocks_.dynamics[p][s];
      Header(d, static_cast<uint16_t>(driver::kEffectDynamics1 + p), s);
      // The flags word sits at offset 8. The compressor threshold sits at 12 and the gate
      // threshold at 32, the same offsets GetSignalLevel reads.
      StoreU32(d, 8, driver::kPluginEnabled);  // bypassed until switched on
      StoreF32(d, 12, -20.0f);  // compressor threshold
      StoreF32(d, 16, 4.0f);
      StoreF32(d, 20, 5.0f);
      StoreF32(d, 24, 100.0f);
      StoreF32(d, 28, 0.0f);
      StoreF32(d, 32, -60.0f);  // gate threshold
      StoreF32(d, 36, 2.0f);
      StoreF32(d, 40, 1.0f);
      StoreF32(d, 44, 50.0f);
    }
  }
  for (uint16_t s = 0; s < 2; ++s) {
    Header(blocks_.spreader[s], driver::kEffectSpreader, s);
    StoreU32(blocks_.spreader[s], 8, driver::kPluginEnabled);
  }
  digital = {0, 48000};
}

int DspState::SetEqBands(std::span<const uint8_t> in) {
  auto bands = driver::ParseEqBands(in);
  if (!bands) return EINVAL;
  // All slots are worked out before any record is written, so a rejected request leaves the table
  // as it was.
  const auto slots = EqBandSlots(*bands, blocks_.eqBands.size());
  if (!slots) return EINVAL;
  for (size_t i = 0; i < slots->size(); ++i) blocks_.eqBands[(*slots)[i]] = (*bands)[i];
  return 0;
}

int DspState::GetEqBands(std::span<const uint8_t> in, std::vector<uint8_t>* out) const {
  auto bands = driver::ParseEqBands(in);
  if (!bands) return EINVAL;
  const auto slots = EqBandSlots(*bands, blocks_.eqBands.size());
  if (!slots) return EINVAL;
  std::vector<driver::EqBandRecord> answer;
  // The answer lists the records in request order, each read from the slot that request position
  // maps to.
  for (size_t slot : *slots) answer.push_back(blocks_.eqBands[slot]);
  *out = driver::EncodeEqBands(answer);
  return 0;
}

int DspState::SetBassManager(std::span<const uint8_t> in) {
  // Only a block of exactly the stored size is taken. The whole block, driver-private bytes
  // included, then replaces the stored one.
  if (in.size() != blocks_.bass.size()) return EINVAL;
  // The driver takes the block as it comes, its own bytes included.
  std::copy(in.begin(), in.end(), blocks_.bass.begin());
  return 0;
}

void DspState::GetBassManager(std::vector<uint8_t>* out) const {
  out->assign(blocks_.bass.begin(), blocks_.bass.end());
}

std::span<const uint8_t> DspState::PluginSlot(std::span<const uint8_t> block) const {
  const uint16_t effect = LoadU16(block, 4);
  const uint16_t stage = LoadU16(block, 6);
  // Only stages 0 and 1 exist. An empty span is the rejection signal for every caller.
  if (stage > 1) return {};
  switch (effect) {
    case driver::kEffectEqBand: {
      if (block.size() != kEqBandBlockSize) return {};
      uint32_t index = LoadU32(block, 12);
      // A private band is chosen by the index the request carries at offset 12. It must be below
      // the number of private bands built from the driver description.
      if (index >= blocks_.privateBands.size()) return {};
      return blocks_.privateBands[index];
    }
    case driver::kEffectInputMonitor:
      return block.size() == driver::kPluginControlBlockSize ? std::span<const uint8_t>(blocks_.monitor)
                                                              : std::span<const uint8_t>();
    case driver::kEffectTestTone:
      return block.size() == driver::kPluginControlBlockSize ? std::span<const uint8_t>(blocks_.tone)
                                                              : std::span<const uint8_t>();
    case driver::kEffectDynamics1:
    case driver::kEffectDynamics2:
      if (block.size() != kDynamicsBlockSize) return {};
      // The processor index is the effect minus kEffectDynamics1, the same mapping the constructor
      // used to fill the blocks.
      return blocks_.dynamics[effect - driver::kEffectDynamics1][stage];
    case driver::kEffectSpreader:
      if (block.size() != kSpreaderBlockSize) return {};
      return blocks_.spreader[stage];
    default:
      return {};
  }
}

std::span<uint8_t> DspState::PluginSlot(std::span<const uint8_t> block) {
  // Reuses the const lookup. The span points into this object's own blocks, which are writable
  // through a non-const object.
  auto slot = static_cast<const DspState*>(this)->PluginSlot(block);
  return {const_cast<uint8_t*>(slot.data()), slot.size()};
}

int DspState::SetPlugin(std::span<const uint8_t> in) {
  if (!driver::SelfSizedLength(in)) return EINVAL;
  // The bass plug-in block must be stage 0. Its first four bytes (the length) are dropped, and the
  // rest must match the stored bass block's size exactly.
  if (LoadU16(in, 4) == driver::kEffectBassManager) {
    if (in.size() != kBassPluginBlockSize || LoadU16(in, 6) != 0) return EINVAL;
    return SetBassManager(in.subspan(4));
  }
  auto slot = PluginSlot(in);
  if (slot.empty()) return EINVAL;
  // The request's size matched the slot, so the stored header afterwards is exactly the one the
  // request sent.
  std::copy(in.begin(), in.end(), slot.begin());
  return 0;
}

int DspState::GetPlugin(std::span<const uint8_t> in, std::vector<uint8_t>* out) const {
  if (!driver::SelfSizedLength(in)) return EINVAL;
  // The answer starts as a copy of the request, so its size and header always follow the caller's
  // block.
  out->assign(in.begin(), in.end());
  if (LoadU16(in, 4) == driver::kEffectBassManager) {
    if (in.size() != kBassPluginBlockSize || LoadU16(in, 6) != 0) return EINVAL;
    // The stored bass block goes after the caller's four-byte length field.
    std::copy(blocks_.bass.begin(), blocks_.bass.end(), out->begin() + 4);
    return 0;
  }
  auto slot = PluginSlot(in);
  if (slot.empty()) return EINVAL;
  // The caller's header (length, effect, stage) stays; the rest is the driver's.
  std::copy(slot.begin() + 8, slot.end(), out->begin() + 8);
  return 0;
}

int DspState::GetSignalLevel(std::span<const uint8_t> in, std::vector<uint8_t>* out) const {
  if (!driver::SelfSizedLength(in) || in.size() != driver::kSignalLevelBlockSize) return EINVAL;
  const uint16_t effect = LoadU16(in, 4);
  const uint16_t stage = LoadU16(in, 6);
  if ((effect != driver::kEffectDynamics1 && effect != driver::kEffectDynamics2) || stage > 1) return EINVAL;
  const auto& d = blocks_.dynamics[effect - driver::kEffectDynamics1][stage];
  const uint32_t flags = LoadU32(d, 8);
  // Region 0: below the gate threshold, 2: above the compressor threshold, 1: between.
  uint32_t region = 1;
  // The compressor test runs after the gate test, so it wins if the thresholds overlap. With the
  // defaults, -20 dB is not below -60 and not above -20, so the region is 1.
  if ((flags & 0x4) && inputLevelDb < LoadF32(d, 32)) region = 0;
  if ((flags & 0x8) && inputLevelDb > LoadF32(d, 12)) region = 2;
  out->assign(in.begin(), in.end());
  StoreU32(*out, 8, region);
  return 0;
}

int DspState::GetEqSummary(std::span<const uint8_t> in, std::vector<uint8_t>* out) const {
  if (!driver::SelfSizedLength(in) || in.size() != driver::kEqSummaryBlockSize) return EINVAL;
  if (LoadU16(in, 4) != driver::kEffectEqBand || LoadU16(in, 6) > 1) return EINVAL;
  out->assign(in.begin(), in.end());
  // Answers with the number of private equalizer bands at offset 16 of the caller's block.
  StoreU32(*out, 16, static_cast<uint32_t>(blocks_.privateBands.size()));
  return 0;
}

namespace {

// The zero-terminated wide name of a preset record; empty when malformed.
std::u16string PresetName(std::span<const uint8_t> in) {
  // Reads up to 256 UTF-16 units from offset 8. In a 524-byte record that ends at byte 520, inside
  // the record. A name whose first unit is zero comes back empty, and callers reject it too.
  std::u16string name;
  for (size_t i = 0; i < 256; ++i) {
    char16_t c = static_cast<char16_t>(LoadU16(in, 8 + 2 * i));
    if (c == 0) return name;
    name.push_back(c);
  }
  return {};  // no terminator
}

}  // namespace

int DspState::SavePreset(std::span<const uint8_t> in, std::vector<uint8_t>* out) {
  if (!driver::SelfSizedLength(in) || in.size() != kPresetRecordSize) return EINVAL;
  std::u16string name = PresetName(in);
  if (name.empty()) return EINVAL;
  // The driver keeps a bounded number of presets, like its own storage would.
  if (presets_.size() >= kMaxPresets && !presets_.contains(name)) return ENOSPC;
  // The snapshot holds every block, whatever effect the record names. `digital` and `inputLevelDb`
  // are outside the blocks and are not saved.
  presets_[name] = Preset{LoadU16(in, 4), LoadU16(in, 6), blocks_};
  out->assign(in.begin(), in.end());
  return 0;
}

int DspState::LoadPreset(std::span<const uint8_t> in, std::vector<uint8_t>* out) {
  if (!driver::SelfSizedLength(in) || in.size() != kPresetRecordSize) return EINVAL;
  std::u16string name = PresetName(in);
  if (name.empty()) return EINVAL;
  auto it = presets_.find(name);
  if (it == presets_.end()) return ENOENT;
  const EffectBlocks& saved = it->second.blocks;
  // Restores only the saved effect's blocks. An equalizer preset brings back both the band table
  // and the private bands; a dynamics preset brings back both stages of one processor.
  switch (it->second.effect) {
    case driver::kEffectEqBand:
      blocks_.eqBands = saved.eqBands;
      blocks_.privateBands = saved.privateBands;
      break;
    case driver::kEffectBassManager: blocks_.bass = saved.bass; break;
    case driver::kEffectInputMonitor: blocks_.monitor = saved.monitor; break;
    case driver::kEffectTestTone: blocks_.tone = saved.tone; break;
    case driver::kEffectDynamics1:
    case driver::kEffectDynamics2:
      blocks_.dynamics[it->second.effect - driver::kEffectDynamics1] =
          saved.dynamics[it->second.effect - driver::kEffectDynamics1];
      break;
    case driver::kEffectSpreader: blocks_.spreader = saved.spreader; break;
    default: blocks_ = saved; break;  // any other identifier: everything
  }
  out->assign(in.begin(), in.end());
  // The answer echoes the request with its effect-manager and effect fields set to the ones stored
  // at save time.
  StoreU16(*out, 4, it->second.effectManager);
  StoreU16(*out, 6, it->second.effect);
  return 0;
}

bool DspState::ToneOn() const { return LoadU32(blocks_.tone, 8) & driver::kPluginEnabled; }
uint32_t DspState::ToneFrequency() const { return LoadU32(blocks_.tone, 12); }

std::vector<std::string> DspState::PresetNames() const {
  std::vector<std::string> names;
  for (const auto& [name, preset] : presets_) {
    std::string narrow;
    // Each UTF-16 unit outside ASCII becomes '?'; for example, u"Café" is listed as "Caf?". Names
    // come in the map's order of the wide strings.
    for (char16_t c : name) narrow.push_back(c < 0x80 ? static_cast<char>(c) : '?');
    names.push_back(narrow);
  }
  return names;
}

std::string DspState::Describe() const {
  std::ostringstream s;
  s << "equalizer bands:";
  for (const auto& b : blocks_.eqBands) {
    s << ' ' << b.frequencyHz << "Hz/" << b.gain << "dB";
  }
  auto bass = driver::ParseBassManager(blocks_.bass);
  // Each hex value is followed by std::dec, so the numbers after it print in decimal again.
  s << "\nbass manager: flags 0x" << std::hex << bass->flags << std::dec << " channel filter "
    << bass->channelFilterFrequencyHz << "Hz submix " << bass->submixFilterFrequencyHz << "Hz level "
    << bass->submixLevel << " return " << bass->submixReturnLevel << " driver data "
    << (bass->driverData == DriverPrivateData() ? "intact" : "CHANGED") << "\ngains:";
  for (float g : bass->channelGains) s << ' ' << g;
  auto monitor = driver::ParsePluginControl(blocks_.monitor);
  s << "\ninput monitor: " << ((monitor->header.flags & 1) ? "on" : "off") << ' '
    << driver::ParameterAsFloat(*monitor) << "dB";
  s << "\ntest tone: " << (ToneOn() ? "on " : "off ") << ToneFrequency() << "Hz";
  for (int p = 0; p < 2; ++p) {
    for (int st = 0; st < 2; ++st) {
      s << "\ndynamics " << p + 1 << " stage " << st << ": flags 0x" << std::hex
        << LoadU32(blocks_.dynamics[p][st], 8) << std::dec;
    }
  }
  s << "\nspreader: flags 0x" << std::hex << LoadU32(blocks_.spreader[0], 8) << "/0x"
    << LoadU32(blocks_.spreader[1], 8) << std::dec;
  s << "\nprivate equalizer bands: " << blocks_.privateBands.size();
  s << "\ndigital: spdif " << (digital.spdifEnabled ? "on" : "off") << " rate " << digital.sampleRateHz
    << " (capability " << (driver_.spdif ? "present" : "absent") << ")";
  s << "\ninput level: " << inputLevelDb << "dB\npresets:";
  for (const auto& n : PresetNames()) s << " \"" << n << '"';
  s << '\n';
  return s.str();
}

}  // namespace kdrv22a_sim
