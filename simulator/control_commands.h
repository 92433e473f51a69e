// The run-time controls of a simulated device as text commands, shared by the
// control socket of the daemon and by in-process callers:
//   plug <jack> <device|ohms>   unplug <jack>      jacks
//   dock on|off                 stop               resume
//   noise <percent> [invalid-share]   busy <reads>   level <dB>
//   dump [regs|dsp]             log [N]
// A jack is named by its board name or its index from 0, the engine's jack index.
#pragma once

#include <string>
#include <vector>

#include "simulator/simulated_device.h"

namespace kdrv22a_sim {

struct ControlResult {
  bool ok = false;
  std::string text;  // the answer, or what was wrong
};

ControlResult RunControlCommand(SimulatedDevice& device, const std::vector<std::string>& words);
std::vector<std::string> SplitWords(const std::string& line);

}  // namespace kdrv22a_sim
