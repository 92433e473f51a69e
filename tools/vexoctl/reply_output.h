#pragma once

#include <ostream>
#include <string>

#include "automation/client/transport.h"
#include "automation/dispatch_table.h"
#include "automation/type_library.h"
#include "tools/vexoctl/cli_options.h"

namespace vexoctl {

// Where a command's results and messages go, and how results are printed.
struct Output {
  std::ostream& out;
  std::ostream& err;
  OutputMode mode;
};

// Prints what `member` answered: its out-values on standard output in the chosen
// mode, the status on standard error when it is not plain success. Returns the exit
// code: 0 for S_OK and S_FALSE, 1 for a failure (nothing printed on standard
// output), 3 for another positive status (a driver error; the values are printed).
int PrintReply(const Output& output, const automation::TypeLibrary& library, const automation::DispatchMember& member,
               const automation::client::Reply& reply);

// One value as JSON: a number, a string, {"path": ..., "interface": ...} or null for
// an object.
std::string JsonValue(const automation::ArgInfo& arg, const automation::Variant& value);

// A value alone, as --value prints it: numbers without their enumerator names,
// objects as their bus path.
std::string BareValue(const automation::TypeLibrary& library, const automation::ArgInfo& arg,
                      const automation::Variant& value);

}  // namespace vexoctl
