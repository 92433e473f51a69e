/*
 * Finds what a pin group can do from its function code and the codec's model, using a static table
 * of rows. Each chip is turned into a one-bit model mask, and the first row for the function code
 * whose mask holds that bit, or which names no models, supplies the answer. A function code
 * without rows gets a shared unpopulated entry. Results are references into static storage, so
 * callers may keep them.
 */
#include "VexoSrv/hardware/pin_capabilities.h"

namespace vexosrv {
namespace {

using F = PinCapabilities;

// Models as a set of their two-digit numbers (kCodecModel09 is 9).
constexpr uint16_t M(int n) { return static_cast<uint16_t>(1u << n); }
// A row without models matches every model the earlier rows of its function
// code did not name.
constexpr uint16_t kOtherModels = 0;

// One table line. Rows are tried in table order, so a function code's kOtherModels row must come
// after every row that names models for the same code.
struct Row {
  int functionCode;
  uint16_t models;
  PinCapabilities caps;
};

// The microphone flag set that function codes 2 and 5 share on model 9.
constexpr uint8_t kQuorantMic = F::kIsQuorantJack | F::kHasStereoMicPre | F::kHasSplitMute | F::kCanMeasureImpedance;

constexpr Row kRows[] = {
    {0, M(9), {{35, 36}, "Pins 35/36", F::kAllFlags}},
    {0, M(7) | M(6), {{35, 36}, "Pins 35/36 - Line out", F::kCanMeasureImpedance}},
    {0, kOtherModels, {{35, 36}, "Pins 35/36 - Line out", 0}},

    {1, M(9), {{39, 41}, "Pins 39/41", F::kAllFlags}},
    {1, M(4), {{39, 41}, "Pins 39/41 - Headphone out", F::kHasHeadphoneDrive}},
    {1, M(7) | M(6), {{39, 41}, "Pins 39/41 - Headphone out", F::kHasHeadphoneDrive | F::kCanMeasureImpedance}},
    {1, M(2) | M(3) | M(5), {{39, 41}, "Pins 39/41 - Headphone out", 0}},
    {1, kOtherModels, {{39, 41}, "Not Populated", 0}},

    {2, M(9), {{43, 44}, "Pins 43/44", kQuorantMic}},
    {2, M(7) | M(6), {{}, "Not Populated", F::kCanMeasureImpedance}},
    {2, kOtherModels, {{}, "Not Populated", 0}},

    {3, M(4) | M(7) | M(5) | M(9) | M(6), {{48, 0}, "Pin 48 - SPDIF Out", 0}},
    {3, kOtherModels, {{}, "Not populated", 0}},

    {4, kOtherModels, {{13, 0}, "Pin 13 - Phone In", 0}},

    {5, M(9), {{21, 22}, "Pins 21/22", kQuorantMic}},
    {5, M(6), {{21, 22}, "Pins 21/22", F::kHasStereoMicPre}},
    {5, kOtherModels, {{21, 0}, "Pin 21 - Mic 1", 0}},

    {6, M(9), {{16, 17}, "Pins 16/17", F::kHasStereoMicPre | F::kHasSplitMute}},
    {6, M(6) | M(1), {{}, "Not Populated", 0}},
    {6, kOtherModels, {{22, 0}, "Pin 22 - Mic2", 0}},

    {7, M(9), {{23, 24}, "Pins 23/24", F::kIsQuorantJack | F::kCanMeasureImpedance | F::kHasSplitMute}},
    {7, kOtherModels, {{23, 24}, "Pins 23/24", 0}},

    {8, M(9), {{18, 20}, "Pins 18/20 - CD In", F::kHasSplitMute}},
    {8, kOtherModels, {{18, 20}, "Pins 18/20 - CD In", 0}},

    {9, M(9) | M(1), {{}, "Not Populated", 0}},
    {9, kOtherModels, {{16, 17}, "Pins 16/17 - Video In", 0}},

    {10, M(9), {{14, 15}, "Pins 14/15 - Aux In", F::kHasSplitMute}},
    {10, kOtherModels, {{14, 15}, "Pins 14/15 - Aux In", 0}},

    {11, kOtherModels, {{37, 0}, "Pin 37 - Mono Out", 0}},

    {12, M(9), {{47, 0}, "Pin 47 - SPDIF In", 0}},
    {12, kOtherModels, {{}, "Not Populated", 0}},

    {13, kOtherModels, {{28, 0}, "Pin 28 - VRefOut", 0}},

    {14, kOtherModels, {{12, 0}, "Pin 12 - PC Beep", 0}},
};

// Static, so the reference returned for an unknown function code stays valid.
constexpr PinCapabilities kUnpopulated{{}, "Not Populated", 0};

// The model's two-digit number, 0 for a chip outside the family.
int ModelNumber(AC97CodecID chip) {
  // Counts from kCodecModel01 as 1, so the enum values of the models must run consecutively in
  // model order. Anything outside 1..12 falls to 0.
  const int n = static_cast<int>(chip) - (static_cast<int>(kCodecModel01) - 1);
  return n >= 1 && n <= 12 ? n : 0;
}

}  // namespace

const PinCapabilities& LookUpPinCapabilities(int functionCode, AC97CodecID chip) {
  // A chip outside the family gets an empty mask, so it never matches a row that names models. It
  // only matches a code's kOtherModels row. Example: code 1 on model 8 skips the model-9, 4, 6/7
  // and 2/3/5 rows and gets "Not Populated".
  const uint16_t model = static_cast<uint16_t>(ModelNumber(chip) == 0 ? 0 : M(ModelNumber(chip)));
  for (const Row& row : kRows) {
    if (row.functionCode != functionCode) continue;
    // The first match wins. Code 1 on model 4 stops at the second row and has only
    // kHasHeadphoneDrive.
    if (row.models == kOtherModels || (row.models & model) != 0) return row.caps;
  }
  return kUnpopulated;
}

}  // namespace vexosrv
