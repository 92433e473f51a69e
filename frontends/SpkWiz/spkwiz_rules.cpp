/*
 * Pure rules behind the speaker wizard, with no server calls. They cover speaker numbering and
 * pairing, what a jack's two answers mean, and how a pair maps to a configuration and a DAC swap.
 * They also hold the identification cursor and progress, the volume-bar scaling, and the timing of
 * the test sequence. Pairs are speakers (0,1), (2,3) and (4,5); the pair index doubles as the row
 * in kPairBits and kPairModes.
 */
#include "frontends/SpkWiz/spkwiz_rules.h"

#include <cmath>
#include <cstdlib>

namespace spkwiz {

using namespace vexosrv;

namespace {
constexpr std::array<const char*, kSpeakerCount> kNames = {"Left Front", "Right Front", "Left Rear",
                                                           "Right Rear", "Center",      "Subwoofer"};
constexpr std::array<int32_t, kSpeakerCount / 2> kPairBits = {jsbmSpkr, jsbmSurround, jsbmCenterLFE};
constexpr std::array<JackSense, kSpeakerCount / 2> kPairModes = {jsSpkr, jsSurround, jsCenterLFE};
constexpr std::array<const char*, kSpeakerCount> kTestFiles = {
    "sounds/brownleft.wav",  "sounds/brownright.wav",  "sounds/lrear_brown.wav",
    "sounds/rrear_brown.wav", "sounds/center_brown.wav", "sounds/lfe_brown.wav"};

bool IsSpeaker(int speaker) { return speaker >= 0 && speaker < kSpeakerCount; }
}  // namespace

QString SpeakerName(int speaker) {
  return IsSpeaker(speaker) ? QString(kNames[speaker]) : QString("(Not a Surround Speaker)");
}

// Flipping the low bit swaps the partners: 0↔1, 2↔3 and 4↔5.
int Mate(int speaker) { return IsSpeaker(speaker) ? speaker ^ 1 : -1; }

bool JackSupports(int32_t supportedDevices, int speaker) {
  if (!IsSpeaker(speaker)) return true;
  // speaker / 2 picks the pair's device bit. For example, speaker 5 needs the bit at kPairBits[2].
  return (supportedDevices & kPairBits[speaker / 2]) != 0;
}

PairVerdict ValidatePair(int tip, int ring) {
  // Exactly one half silent gives OnlyOneSounded. Both sounded but not partners gives NotTheMate,
  // e.g. tip 2 with ring 1. Tip 2 with ring 3, or both kNoSound, is Valid.
  if ((tip == kNoSound) != (ring == kNoSound)) return PairVerdict::OnlyOneSounded;
  if (tip != kNoSound && ring != Mate(tip)) return PairVerdict::NotTheMate;
  return PairVerdict::Valid;
}

std::optional<JackSetup> SetupFor(int tip, int ring) {
  for (int pair = 0; pair < kSpeakerCount / 2; ++pair) {
    const int left = 2 * pair;
    const int right = left + 1;
    // Trace for tip 3, ring 2: pair 0 matches neither test. At pair 1, tip is not 2 and ring is
    // not 3, but tip equals 3, which gives {jsSurround, 1, -1}. With tip kNoSound and ring 1, pair
    // 0 matches through ring == right, so the swap is 0.
    if (tip == left || ring == right) return JackSetup{kPairModes[pair], pair, 0};
    if (tip == right || ring == left) return JackSetup{kPairModes[pair], pair, -1};
  }
  return std::nullopt;
}

bool RestoresDefaultSpeakerMode(int32_t savedMode) {
  return savedMode == jsSpkr || savedMode == jsSurround || savedMode == jsCenterLFE;
}

void Cursor::Next() {
  if (!right) {
    right = true;
  } else {
    right = false;
    ++index;
  }
}

void Cursor::Prev() {
  if (AtBeginning()) return;
  if (right) {
    right = false;
  } else {
    right = true;
    --index;
  }
}

bool IdentifiedAllSpeakersEarly(int cursorIndex, const int* tips, const int* rings) {
  // Only jacks strictly before the cursor count, and at least three must have produced sound. Any
  // cursor index of 2 or less therefore gives false.
  if (cursorIndex <= 2) return false;
  int sounded = 0;
  for (int i = 0; i < cursorIndex; ++i) {
    if (tips[i] != kNoSound || rings[i] != kNoSound) ++sounded;
  }
  return sounded >= 3;
}

int Progress(const Cursor& cursor, int occupiedCount) {
  if (occupiedCount <= 0) return 0;
  // The numerator counts finished halves. Example: 2 occupied jacks with the cursor at index 1,
  // right half, gives 50*3/2 = 75.
  return 50 * (2 * cursor.index + (cursor.right ? 1 : 0)) / occupiedCount;
}

int VolumeToBar(uint32_t volume) {
  // Example: 65535 gives -10 and 32768 gives -5. Negating puts loud at the scroll bar's top.
  return -static_cast<int>(std::lround(static_cast<double>(volume) / 65535.0 * 10.0));
}

// The magnitude is scaled by 6553, so -10 gives 65530 rather than the full 65535.
uint32_t BarToVolume(int bar) { return static_cast<uint32_t>(std::abs(bar)) * 6553u; }

bool TestSequence::Advance() {
  // Three calls pass before the speaker changes. A full pass over six speakers takes 18 ticks.
  if (++tick < 3) return false;
  tick = 0;
  speaker = (speaker + 1) % kSpeakerCount;
  return speaker == 0;
}

QString TestSoundFile(int speaker) { return IsSpeaker(speaker) ? QString(kTestFiles[speaker]) : QString(); }

QString IdentifySoundFile(bool right) { return right ? "sounds/BrownRight.wav" : "sounds/BrownLeft.wav"; }

}  // namespace spkwiz
