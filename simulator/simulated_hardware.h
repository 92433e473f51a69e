// The board around the codecs: which codecs are present (the dock codec only
// while docked), what is plugged into each jack, how plug switches reach the
// GPIO lines (polarity, jack-detect multiplexer, BIOS presence word), and the
// loads the sense engine measures (daisy chains, headphone amplifier, seeded
// noise and invalid results).
#pragma once

#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "simulator/board.h"
#include "simulator/codec_chip.h"
#include "simulator/codec_surroundings.h"

namespace kdrv22a_sim {

// Nominal readings (ohms) of the devices the sense engine knows.
inline constexpr uint32_t kMicrophoneOhms = 1500;
inline constexpr uint32_t kHeadphoneDrivenOhms = 250;  // through the headphone amplifier
inline constexpr uint32_t kPoweredSpeakerOhms = 22000;
inline constexpr uint32_t kLineSourceOhms = 680;
// A microphone on a worn plug ("loose"): the capsule's 1500 ohms, but the
// contact wobbles: readings spread with this standard deviation (percent)
// and this share of sense cycles ends without a result. Both come from the
// seed like the board-wide noise, so a run repeats exactly.
inline constexpr double kLooseSpreadPercent = 8.0;
inline constexpr double kLooseInvalidShare = 0.3;

// Sense-details value of a raw impedance reading: type 10 in bits 8..12,
// mantissa in bits 0..5, power of ten in bits 6..7 (saturates at 63000).
uint16_t EncodeImpedance(uint32_t ohms);
// The reverse; -1 when the value is not a raw impedance.
int32_t DecodeImpedance(uint16_t details);

class SimulatedHardware : public CodecSurroundings {
 public:
  explicit SimulatedHardware(Board board, uint32_t seed = 1);

  const Board& board() const { return board_; }

  int CodecCount() const;  // codecs present right now
  CodecChip* Codec(int index);  // nullptr when absent
  const CodecChip* Codec(int index) const;

  bool Plug(int jack, const PluggedDevice& device);  // false: no such jack
  const PluggedDevice& Plugged(int jack) const { return plugged_.at(jack); }
  bool JackConnected(int jack) const;  // false while a dock jack is undocked

  // Docking brings the dock codec up with its power-on defaults.
  bool SetDocked(bool docked);  // false when the board has no dock
  bool Docked() const { return docked_; }

  // Noise: standard deviation of a reading in percent of its value;
  // invalidShare: part (0..1) of sense cycles that give no valid result.
  void SetNoise(double percent, double invalidShare);
  void Reseed(uint32_t seed) { rng_.seed(seed); }
  double NoisePercent() const { return noisePercent_; }
  double InvalidShare() const { return invalidShare_; }
  void SetBusyReads(int reads) { busyReads_ = reads; }

  uint16_t PresenceWord() const;  // BIOS jack-presence word with the dock bit

  // CodecSurroundings
  int InputLevel(int codecIndex, int line) const override;
  SenseOutcome Measure(int codecIndex, int functionCode, int tipRing) override;
  int BusyReads() const override { return busyReads_; }

 private:
  void RefreshAll();
  bool SwitchClosed(int jack) const;
  // Device the pin sees, after daisy-chain switching; nominal ohms or 0 when open.
  PluggedDevice DeviceOnPin(int codecIndex, int functionCode) const;

  Board board_;
  std::vector<std::unique_ptr<CodecChip>> codecs_;
  std::vector<PluggedDevice> plugged_;
  bool docked_ = false;
  double noisePercent_ = 0;
  double invalidShare_ = 0;
  int busyReads_ = 3;
  std::mt19937 rng_;
};

}  // namespace kdrv22a_sim
