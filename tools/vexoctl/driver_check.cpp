/*
 * Decides after a command whether to mention a missing driver, and gives that warning by reading
 * the Application's DriverPresent.
 */
#include "tools/vexoctl/driver_check.h"

#include "tools/vexoctl/exit_codes.h"
#include "tools/vexoctl/messages.h"

namespace vexoctl {

bool TalksToHardware(const std::string& objectText, const automation::DispatchMember& member, int exitCode) {
  if (member.name == "DriverPresent") return false;
  // A driver error gets the warning whatever object it came from.
  if (exitCode == kExitDriverError) return true;
  std::string_view path = objectText;
  if (path.starts_with("Application/")) path.remove_prefix(std::string_view("Application/").size());
  // This is the first segment after the optional "Application/": "Jacks/2" gives "Jacks", while a
  // bus path starting with '/' gives "" and no warning.
  const std::string_view first = path.substr(0, path.find('/'));
  return first == "Codecs" || first == "Jacks";
}

void WarnWhenNoDriver(BusSession& session, std::ostream& err) {
  std::string error;
  automation::Ref<automation::client::RemoteObject> application = session.Application(&error);
  if (!application) return;
  const automation::client::Reply reply = application->Get("DriverPresent");
  // A failed read, an empty reply or any nonzero value ends the check without a word.
  if (reply.status != automation::S_OK || reply.values.empty() || reply.values[0].as<int32_t>() != 0) return;
  Warning(err, "the engine has no driver (DriverPresent is 0), so what it says of the hardware is not real: "
               "start the driver (kdrv22a-sim serve) first, then let the engine end and start again");
}

}  // namespace vexoctl
