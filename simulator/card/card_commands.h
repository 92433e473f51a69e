// The card's control commands, answered on the simulator's control socket:
//   card                                  what was last played and what capture gives
//   card capture file PATH | tone HZ [DB] | silence
//   mixer                                 the controls, for people
//   mixer list                            the controls, one tab-separated line each:
//                                         index, name, int|bool, min, max, channels
//   mixer get CONTROL                     the values, separated by spaces
//   mixer set CONTROL VALUE...            one value for every channel, or one each
//   mixer range CONTROL MIN MAX           a new range (may be empty or inverted)
// CONTROL is an index from 0 or a control's name (words separated by spaces).
#pragma once

#include <string>
#include <vector>

#include "simulator/card/simulated_card.h"
#include "simulator/control_commands.h"

namespace kdrv22a_sim {

// True when the words are a card or mixer command (answered in *result).
bool RunCardCommand(SimulatedCard& card, const std::vector<std::string>& words, ControlResult* result);

}  // namespace kdrv22a_sim
