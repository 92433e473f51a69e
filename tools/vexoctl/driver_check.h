#pragma once

#include <ostream>
#include <string>

#include "automation/dispatch_table.h"
#include "tools/vexoctl/bus_session.h"

namespace vexoctl {

// Whether a command is worth a word about a missing driver: one on the codec model
// (objects below Codecs or Jacks), or one whose member answered a driver error
// (exit code 3). Never DriverPresent itself, whose answer says it already. Asking
// the driver sets the engine's driver flag without an event, so the check is kept to
// the commands where the answer explains something.
bool TalksToHardware(const std::string& objectText, const automation::DispatchMember& member, int exitCode);

// Reads the Application's DriverPresent; when it is 0, says on `err` that the values
// of the hardware are not real and what to do. Says nothing when it cannot be read.
void WarnWhenNoDriver(BusSession& session, std::ostream& err);

}  // namespace vexoctl
