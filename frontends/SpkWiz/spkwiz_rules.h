#pragma once

#include <QString>
#include <array>
#include <optional>

#include "VexoSrv/VexoSrv_enums.h"

namespace spkwiz {

// Speakers are numbered 0..5: left/right front, left/right rear, centre, subwoofer.
// kNoSound is the answer "nothing sounded".
inline constexpr int kSpeakerCount = 6;
inline constexpr int kNoSound = -20;

QString SpeakerName(int speaker);   // "(Not a Surround Speaker)" outside 0..5
int Mate(int speaker);              // the other speaker of the pair; -1 outside 0..5
// The device bit a jack must support to feed `speaker`; kNoSound is always acceptable.
bool JackSupports(int32_t supportedDevices, int speaker);

// The check of a jack's two answers (tip = left half, ring = right half).
enum class PairVerdict { Valid, OnlyOneSounded, NotTheMate };
PairVerdict ValidatePair(int tip, int ring);

// What an identified jack becomes: its configuration and its codec's swap.
struct JackSetup {
  vexosrv::JackSense configuration;
  int dac;     // 0 = DACASwap, 1 = DACBSwap, 2 = DACCSwap
  int32_t swap;  // 0 or -1
};
// The first row whose speakers match; none when the jack produced no sound.
std::optional<JackSetup> SetupFor(int tip, int ring);

// Only speaker modes come back when the saved settings are restored.
bool RestoresDefaultSpeakerMode(int32_t savedMode);

// The place of the sound among the occupied jacks: a jack and its half.
struct Cursor {
  int index = 0;
  bool right = false;

  bool AtBeginning() const { return index == 0 && !right; }
  bool AtEnd(int last) const { return index == last && right; }
  bool BeyondEnd(int last) const { return index > last; }
  void Next();
  void Prev();  // nothing at the beginning
};

// Three jacks before the cursor sounded: the rest need no test.
bool IdentifiedAllSpeakersEarly(int cursorIndex, const int* tips, const int* rings);
// 0..100 while identifying.
int Progress(const Cursor& cursor, int occupiedCount);

// The volume bar runs -10 (loud) .. 0 (silent) over the mixer's 0..65535.
int VolumeToBar(uint32_t volume);
uint32_t BarToVolume(int bar);

// The test sequence: each speaker sounds for three 500 ms ticks, in turn.
struct TestSequence {
  int speaker = 0;
  int tick = 0;
  // Advances one tick; true when a full pass has just come back to speaker 0.
  bool Advance();
};

// The file that plays speaker `speaker` in the test, and the identification halves.
QString TestSoundFile(int speaker);
QString IdentifySoundFile(bool right);

}  // namespace spkwiz
