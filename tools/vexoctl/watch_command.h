#pragma once

#include <string>
#include <vector>

#include "tools/vexoctl/bus_session.h"
#include "tools/vexoctl/cli_options.h"
#include "tools/vexoctl/reply_output.h"

namespace vexoctl {

// `vexoctl watch`: prints every event of the Application's event source, one line
// each with its time, until a signal sets *stop, --count events have come or
// --timeout has passed. When the engine ends (its bus name loses its owner), says so
// and exits 1; with --init it starts the engine again, calls Init, subscribes again
// and watches on, saying so on standard error.
int WatchCommand(BusSession& session, const Output& output, const Options& options, const volatile int* stop);

}  // namespace vexoctl
