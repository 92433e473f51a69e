#pragma once

#include "tools/vexoctl/bus_session.h"
#include "tools/vexoctl/reply_output.h"

namespace vexoctl {

// `vexoctl jacks`: one row per jack of the engine, numbered as in `Jacks/N` and in
// the simulator's control commands (from 0): location, colour, whether something is
// plugged in, the configuration the jack is tasked with, and the device sensed in it.
// A value the engine cannot give shows as "-". Returns the exit code.
int JacksCommand(BusSession& session, const Output& output);

}  // namespace vexoctl
