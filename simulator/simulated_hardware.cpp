/*
 * Holds the board, one CodecChip per board codec and the device in each jack, and is handed to
 * every codec as its surroundings: codecs ask it for input levels, busy reads and sense
 * measurements. Each change of plugs or docking ends in RefreshAll, so the codecs present re-read
 * their inputs. Measure finds the load on a pin through DeviceOnPin, adds seeded noise or an
 * invalid outcome, and packs the result with EncodeImpedance; all randomness comes from rng_, so
 * the same seed and call order repeat a run.
 */
#include "simulator/simulated_hardware.h"

#include <algorithm>
#include <cmath>

namespace kdrv22a_sim {

// Picks the smallest power of ten, up to 1000, whose rounded mantissa fits in six bits. For 1500
// ohms, 1500 and 150 both exceed 63, so scale 100 gives (1500+50)/100 = 15 and the word 0x0A00 |
// 2<<6 | 15 = 0x0A8F. 1549 also rounds to 15, and 1550 rounds up to 16.
uint16_t EncodeImpedance(uint32_t ohms) {
  ohms = std::min<uint32_t>(ohms, 1000000);
  uint32_t scale = 1;
  int order = 0;
  while (order < 3 && (ohms + scale / 2) / scale > 63) {
    scale *= 10;
    ++order;
  }
  uint32_t mantissa = std::min<uint32_t>((ohms + scale / 2) / scale, 63);
  return static_cast<uint16_t>(0x0A00 | order << 6 | mantissa);
}

// Type bits other than 10 give -1, as with 0x0100, 0x0600 or 0x0F00 from Measure; 0x0A8F gives 15
// * 100 = 1500.
int32_t DecodeImpedance(uint16_t details) {
  if (details == 0xFFFF || ((details >> 8) & 0x1F) != 10) return -1;
  static constexpr int32_t kScale[] = {1, 10, 100, 1000};
  return (details & 0x3F) * kScale[(details >> 6) & 3];
}

// plugged_ must be filled before RefreshAll, which makes the present codecs read their inputs from
// the initial plugs; a board without dock support never starts docked.
SimulatedHardware::SimulatedHardware(Board board, uint32_t seed)
    : board_(std::move(board)), rng_(seed) {
  busyReads_ = board_.busyReads;
  docked_ = board_.dockSupported && board_.startDocked;
  for (const auto& c : board_.codecs) codecs_.push_back(std::make_unique<CodecChip>(c, this));
  for (const auto& j : board_.jacks) plugged_.push_back(j.initial);
  RefreshAll();
}

int SimulatedHardware::CodecCount() const {
  int n = 0;
  for (const auto& c : board_.codecs) {
    if (!c.dock || docked_) ++n;
  }
  return n;
}

CodecChip* SimulatedHardware::Codec(int index) {
  if (index < 0 || index >= CodecCount()) return nullptr;
  return codecs_[index].get();
}

const CodecChip* SimulatedHardware::Codec(int index) const {
  if (index < 0 || index >= CodecCount()) return nullptr;
  return codecs_[index].get();
}

bool SimulatedHardware::Plug(int jack, const PluggedDevice& device) {
  if (jack < 0 || jack >= static_cast<int>(plugged_.size())) return false;
  plugged_[jack] = device;
  RefreshAll();
  return true;
}

bool SimulatedHardware::JackConnected(int jack) const {
  const auto& w = board_.jacks.at(jack);
  return !w.dock || docked_;
}

// Dock codecs get their power-on defaults only on the step from undocked to docked, before docked_
// is set. Undocking keeps their state and only drops them from CodecCount. RefreshAll then covers
// the codecs present under the new state.
bool SimulatedHardware::SetDocked(bool docked) {
  if (!board_.dockSupported) return false;
  if (docked && !docked_) {
    for (size_t i = 0; i < codecs_.size(); ++i) {
      if (board_.codecs[i].dock) codecs_[i]->PowerOn();
    }
  }
  docked_ = docked;
  RefreshAll();
  return true;
}

void SimulatedHardware::SetNoise(double percent, double invalidShare) {
  noisePercent_ = std::clamp(percent, 0.0, 100.0);
  invalidShare_ = std::clamp(invalidShare, 0.0, 1.0);
}

void SimulatedHardware::RefreshAll() {
  for (int i = 0; i < CodecCount(); ++i) codecs_[i]->RefreshInputs();
}

bool SimulatedHardware::SwitchClosed(int jack) const {
  return JackConnected(jack) && !plugged_[jack].IsOpen();
}

// Each jack with a presence bit and a closed switch sets that bit, and docking adds 0x0400; a
// closed jack on bit 2 while docked gives 0x0404.
uint16_t SimulatedHardware::PresenceWord() const {
  uint16_t word = 0;
  for (size_t j = 0; j < board_.jacks.size(); ++j) {
    int bit = board_.jacks[j].presenceBit;
    if (bit >= 0 && SwitchClosed(static_cast<int>(j))) word |= static_cast<uint16_t>(1 << bit);
  }
  if (board_.dockSupported && docked_) word |= 0x0400;
  return word;
}

// The first jack on this codec and line whose multiplexer select matches decides the level. It is
// pluggedLevel while the switch is closed and the opposite while open, and it flips once more when
// the bias line is driven high. With pluggedLevel 0 and a plug in, the line reads 0, or 1 with
// bias high.
int SimulatedHardware::InputLevel(int codecIndex, int line) const {
  const CodecChip* codec = codecs_.at(codecIndex).get();
  for (size_t j = 0; j < board_.jacks.size(); ++j) {
    const auto& w = board_.jacks[j];
    if (w.codec != codecIndex || w.switchLine != line) continue;
    if (w.muxLine >= 0) {
      // The multiplexer's select line has a pull-down when nothing drives it.
      int select = codec->DrivenLevel(w.muxLine).value_or(0);
      if (select != w.muxState) continue;
    }
    bool closed = SwitchClosed(static_cast<int>(j));
    int level = closed ? w.pluggedLevel : w.pluggedLevel ^ 1;
    if (w.biasLine >= 0 && codec->DrivenLevel(w.biasLine).value_or(0) == 1) level ^= 1;
    return level;
  }
  return 1;  // pull-up on an unused line
}

PluggedDevice SimulatedHardware::DeviceOnPin(int codecIndex, int functionCode) const {
  std::vector<int> jacks;
  for (size_t j = 0; j < board_.jacks.size(); ++j) {
    const auto& w = board_.jacks[j];
    if (w.codec == codecIndex && w.pin == functionCode && JackConnected(static_cast<int>(j))) {
      jacks.push_back(static_cast<int>(j));
    }
  }
  // A serial chain passes the pin through each empty socket to the next one:
  // the first socket (lowest position) with a plug in cuts off the rest.
  std::sort(jacks.begin(), jacks.end(), [this](int a, int b) {
    return board_.jacks[a].daisyChain < board_.jacks[b].daisyChain;
  });
  // The break happens only when the first plugged jack found sits at chain position 0 to 2.
  // Otherwise each later plug is folded in as a parallel load: a 1500 ohm microphone with a 32 ohm
  // headphone gives 1500*32/1532, truncated to 31 ohms.
  PluggedDevice seen;
  for (int j : jacks) {
    const PluggedDevice& d = plugged_[j];
    if (d.IsOpen()) continue;
    bool serial = board_.jacks[j].daisyChain >= 0 && board_.jacks[j].daisyChain <= 2;
    if (seen.IsOpen()) {
      seen = d;
      if (serial) break;
    } else {
      // Parallel sockets: the pin sees both loads at once.
      auto ohms = [](const PluggedDevice& x) -> double {
        switch (x.kind) {
          case DeviceKind::kMicrophone:
          case DeviceKind::kLooseMicrophone: return kMicrophoneOhms;
          case DeviceKind::kHeadphone: return 32;
          case DeviceKind::kPoweredSpeakers: return kPoweredSpeakerOhms;
          case DeviceKind::kLineSource: return kLineSourceOhms;
          case DeviceKind::kOhms: return x.ohms;
          case DeviceKind::kOpen: break;
        }
        return 1e9;
      };
      double a = ohms(seen), b = ohms(d);
      seen = PluggedDevice{DeviceKind::kOhms, static_cast<uint32_t>(a * b / (a + b))};
    }
  }
  return seen;
}

SenseOutcome SimulatedHardware::Measure(int codecIndex, int functionCode, int tipRing) {
  std::uniform_real_distribution<double> share(0.0, 1.0);
  auto invalidOutcome = [this]() -> SenseOutcome {
    switch (std::uniform_int_distribution<int>(0, 2)(rng_)) {
      case 0: return {0xFFFF, false};
      case 1: return {0x0F00, false};  // kbsoUnknown: no usable result
      default: return {0xFFFF, true};
    }
  };
  // The invalid-share draw happens only when invalidShare_ is above zero, so at zero the sequence
  // of draws is not shifted by this check.
  if (invalidShare_ > 0 && share(rng_) < invalidShare_) return invalidOutcome();
  const CodecChip* codec = codecs_.at(codecIndex).get();
  PluggedDevice device = DeviceOnPin(codecIndex, functionCode);
  uint32_t nominal = 0;
  double spreadPercent = noisePercent_;
  switch (device.kind) {
    case DeviceKind::kOpen:
      return {0x0100, false};  // kbsoNoConnection
    case DeviceKind::kHeadphone:
      // A headphone only shows as an impedance while the amplifier drives it.
      if (codec->HeadphoneDrivePin() != functionCode) return {0x0600, false};  // kbsoStereoHeadphone
      nominal = kHeadphoneDrivenOhms;
      break;
    case DeviceKind::kMicrophone: nominal = kMicrophoneOhms; break;
    case DeviceKind::kLooseMicrophone:
      if (share(rng_) < kLooseInvalidShare) return invalidOutcome();
      nominal = kMicrophoneOhms;
      spreadPercent = std::max(spreadPercent, kLooseSpreadPercent);
      break;
    case DeviceKind::kPoweredSpeakers: nominal = kPoweredSpeakerOhms; break;
    case DeviceKind::kLineSource: nominal = kLineSourceOhms; break;
    case DeviceKind::kOhms: nominal = device.ohms; break;
  }
  double reading = nominal;
  if (spreadPercent > 0) {
    // The standard deviation is a share of the nominal value: a loose microphone at 8 percent
    // spreads with 120 ohms around 1500, and negative results are held at 0.
    std::normal_distribution<double> noise(0.0, nominal * spreadPercent / 100.0);
    reading = std::max(0.0, reading + noise(rng_));
  }
  (void)tipRing;  // stereo plugs look alike on tip and ring
  return {EncodeImpedance(static_cast<uint32_t>(std::lround(std::min(reading, 4e9)))), false};
}

}  // namespace kdrv22a_sim
