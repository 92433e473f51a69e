#pragma once

#include "tools/vexoctl/bus_session.h"
#include "tools/vexoctl/cli_options.h"
#include "tools/vexoctl/reply_output.h"

namespace vexoctl {

// `vexoctl sense`: follows the engine's jack sensing live. It asks the sense manager
// and the jacks about twice per polling period and prints a line whenever what it
// sees changes: the manager's state and, for each jack being sensed, the attempt,
// the newest left/right readings in ohms, the sensed device and the configuration.
// Each JackChange event is printed as it arrives. Ends on a signal (*stop), after
// --count N JackChange events, with --until-idle once a run it saw is over, or
// after --timeout seconds. Returns the exit code.
int SenseCommand(BusSession& session, const Output& output, const Options& options, const volatile int* stop);

}  // namespace vexoctl
