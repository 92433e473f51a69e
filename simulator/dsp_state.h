// The driver's own audio processing state: the equalizer band table, the
// bass-manager control block, the plug-in blocks (input monitor, test tone,
// dynamics processors, spreader, private equalizer bands), the digital output
// settings and the user presets. Blocks are kept in their wire layout, so a
// read hands back exactly what the last write left.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "driver/command_set.h"
#include "simulator/board.h"

namespace kdrv22a_sim {

inline constexpr size_t kEqBandBlockSize = 40;
inline constexpr size_t kBassPluginBlockSize = 156;
inline constexpr size_t kDynamicsBlockSize = 48;
inline constexpr size_t kSpreaderBlockSize = 12;
inline constexpr size_t kPresetRecordSize = 524;
inline constexpr size_t kMaxPresets = 64;

struct EffectBlocks {
  std::vector<driver::EqBandRecord> eqBands;
  driver::BassManagerBytes bass{};
  std::vector<std::array<uint8_t, kEqBandBlockSize>> privateBands;
  driver::PluginControlBytes monitor{};
  driver::PluginControlBytes tone{};
  std::array<std::array<std::array<uint8_t, kDynamicsBlockSize>, 2>, 2> dynamics{};  // [processor][stage]
  std::array<std::array<uint8_t, kSpreaderBlockSize>, 2> spreader{};                // [stage]
};

class DspState {
 public:
  explicit DspState(const DriverDescription& driver);

  // Each returns 0 or a platform error; `out` receives exactly the answer.
  int SetEqBands(std::span<const uint8_t> in);
  int GetEqBands(std::span<const uint8_t> in, std::vector<uint8_t>* out) const;
  int SetBassManager(std::span<const uint8_t> in);
  void GetBassManager(std::vector<uint8_t>* out) const;
  int SetPlugin(std::span<const uint8_t> in);
  int GetPlugin(std::span<const uint8_t> in, std::vector<uint8_t>* out) const;
  int GetSignalLevel(std::span<const uint8_t> in, std::vector<uint8_t>* out) const;
  int GetEqSummary(std::span<const uint8_t> in, std::vector<uint8_t>* out) const;
  int SavePreset(std::span<const uint8_t> in, std::vector<uint8_t>* out);
  int LoadPreset(std::span<const uint8_t> in, std::vector<uint8_t>* out);

  driver::DigitalSettings digital;
  float inputLevelDb = -20.0f;  // level the dynamics processors see

  const EffectBlocks& blocks() const { return blocks_; }
  bool ToneOn() const;
  uint32_t ToneFrequency() const;
  std::vector<std::string> PresetNames() const;
  std::string Describe() const;

  // The driver's private part of the bass-manager block (bytes 24..103).
  static std::array<uint8_t, 80> DriverPrivateData();

 private:
  // Block slot for a plug-in header, or nullptr for an unknown effect/stage/size.
  std::span<uint8_t> PluginSlot(std::span<const uint8_t> block);
  std::span<const uint8_t> PluginSlot(std::span<const uint8_t> block) const;

  struct Preset {
    uint16_t effectManager = 0;
    uint16_t effect = 0;
    EffectBlocks blocks;
  };
  DriverDescription driver_;
  EffectBlocks blocks_;
  std::map<std::u16string, Preset> presets_;
};

}  // namespace kdrv22a_sim
