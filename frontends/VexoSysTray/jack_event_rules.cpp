/*
 * Turns changes in device counts into what the tray shows. ChooseDialogRow compares the counts
 * before and after an event; each later check overrides an earlier one, so mic beats line-in,
 * line-in beats headphones and headphones beat speakers, and within a device a new bad count beats
 * a new good one. DeviceOfKindRemoved tells whether the count behind a shown kind went down.
 * ChooseTrayLook describes the current counts alone.
 */
#include "frontends/VexoSysTray/jack_event_rules.h"

namespace systray {

std::optional<DialogRow> ChooseDialogRow(const DeviceCounts& before, const DeviceCounts& now) {
  // No count went up: no row, and nullopt.
  std::optional<DialogRow> row;
  if (now.badSpeakers > before.badSpeakers) {
    row = DialogRow{kKindBadSpeakers, "Jack does not support Speakers.", "BadSpkr.jpg"};
  } else if (now.speakers > before.speakers) {
    row = DialogRow{kKindSpeakers, "Jack has been configured for Speakers.", "Spkr.jpg"};
  }
  if (now.badHeadphones > before.badHeadphones) {
    row = DialogRow{kKindBadHeadphones, "Jack does not support Headphones.", "BadHP.jpg"};
  } else if (now.headphones > before.headphones) {
    row = DialogRow{kKindHeadphones, "Jack has been configured for Headphones.", "HP.jpg"};
  }
  if (now.lineIns > before.lineIns) {
    row = DialogRow{kKindLineIn, "Jack has been configured for LineIn.", "LineIn.jpg"};
  }
  if (now.badMics > before.badMics) {
    row = DialogRow{kKindBadMic, "Jack does not support Microphone.", "BadMic.jpg"};
  } else if (now.mics > before.mics) {
    row = DialogRow{kKindMic, "Jack has been configured for Microphone.", "Mic.jpg"};
  }
  return row;
}

bool DeviceOfKindRemoved(DialogKind kind, const DeviceCounts& before, const DeviceCounts& now) {
  switch (kind) {
    case kKindMic: return now.mics < before.mics;
    case kKindSpeakers: return now.speakers < before.speakers;
    case kKindHeadphones: return now.headphones < before.headphones;
    case kKindLineIn: return now.lineIns < before.lineIns;
    case kKindBadMic: return now.badMics < before.badMics;
    case kKindBadSpeakers: return now.badSpeakers < before.badSpeakers;
    case kKindBadHeadphones: return now.badHeadphones < before.badHeadphones;
  }
  // Reached only for a value outside the listed kinds.
  return false;
}

TrayLook ChooseTrayLook(const DeviceCounts& counts, bool fiveOneMode) {
  // Bad devices win over everything, in the order mic, headphones, speakers; five-point-one mode
  // comes next.
  if (counts.badMics >= 1) return {"Jack does not support Microphone.", "badmic.ico"};
  if (counts.badHeadphones >= 1) return {"Jack does not support Headphones.", "badHP.ico"};
  if (counts.badSpeakers >= 1) return {"Jack does not support Speakers.", "badspkr.ico"};
  if (fiveOneMode) return {"5.1 Speaker Mode.", "VexoSysTray51.ico"};
  // Line-ins play no part here. For example, one mic and two speakers give 1 + 4 = 5, "Mic and
  // Speakers"; no devices give 0, the empty logo.
  const int mix = (counts.mics >= 1 ? 1 : 0) + (counts.headphones >= 1 ? 2 : 0) + (counts.speakers >= 1 ? 4 : 0);
  static constexpr TrayLook kByMix[] = {
      {"Jacks are all Empty.", "Logo.ico"},
      {"Jack has been configured for Microphone.", "Mic.ico"},
      {"Jack has been configured for Headphones.", "HP.ico"},
      {"Jacks have been configured for Mic and Headphones.", "MicHP.ico"},
      {"Jack has been configured for Speakers.", "Spkr.ico"},
      {"Jacks have been configured for Mic and Speakers.", "MicSpkr.ico"},
      {"Jacks have been configured for Headphones and Speakers.", "HPSpkr.ico"},
      {"Jacks have been configured for Mic, Headphones and Speakers.", "MicHPSpkr.ico"},
  };
  return kByMix[mix];
}

}  // namespace systray
