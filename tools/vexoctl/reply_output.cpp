/*
 * Turns a dispatch reply into printed output and an exit code. PrintReply first returns on a
 * transport failure or a failed status. It then pairs the member's out-arguments with the reply's
 * values in order and prints them as one JSON object, as bare values, or as text. JsonValue and
 * BareValue format single values, and RemoteOf recovers the remote proxy behind an object value.
 */
#include "tools/vexoctl/reply_output.h"

#include <algorithm>
#include <vector>

#include "automation/client/remote_object.h"
#include "tools/vexoctl/json_text.h"
#include "tools/vexoctl/library_names.h"
#include "tools/vexoctl/messages.h"
#include "tools/vexoctl/value_text.h"

namespace vexoctl {

namespace {

using automation::ArgInfo;
using automation::TypeCode;
using automation::Variant;

// Gives null when the variant's object is not a remote proxy; the callers print that as "null".
automation::client::RemoteObject* RemoteOf(const Variant& value) {
  automation::Ref<automation::IDispatch> object = value.as<automation::Ref<automation::IDispatch>>();
  return dynamic_cast<automation::client::RemoteObject*>(object.get());
}

// The status as the library names it, followed by ": " and the engine's description when there is
// one.
std::string StatusLine(const automation::TypeLibrary& library, const automation::client::Reply& reply) {
  return StatusText(library, reply.status) + (reply.description.empty() ? "" : ": " + reply.description);
}

}  // namespace

std::string JsonValue(const ArgInfo& arg, const Variant& value) {
  switch (arg.type) {
    case TypeCode::Object: {
      const automation::client::RemoteObject* remote = RemoteOf(value);
      if (remote == nullptr || remote->IsNull()) return "null";
      return JsonObject().Text("path", remote->path()).Text("interface", remote->InterfaceName()).str();
    }
    case TypeCode::String: return JsonString(value.as<std::string>());
    case TypeCode::Float:
    case TypeCode::Double: return JsonNumber(value.as<double>());
    case TypeCode::Void: return "null";
    // Other types use the variant's own text form, written unquoted.
    default: return value.ToString();
  }
}

std::string BareValue(const automation::TypeLibrary& library, const ArgInfo& arg, const Variant& value) {
  // Only a value that is no remote proxy prints "null"; any remote proxy prints its path.
  if (arg.type == TypeCode::Object) {
    const automation::client::RemoteObject* remote = RemoteOf(value);
    return remote == nullptr ? "null" : remote->path();
  }
  // Enumerated values print as their bare number, leaving out the enumerator name that FormatValue
  // would add.
  if (!EnumerationOf(arg).empty()) return value.ToString();
  return FormatValue(library, arg, value);
}

int PrintReply(const Output& output, const automation::TypeLibrary& library, const automation::DispatchMember& member,
               const automation::client::Reply& reply) {
  // A transport failure is reported with only the member name and the transport's description.
  if (reply.transportFailed) return Failure(output.err, std::string(member.name) + ": " + reply.description);
  if (automation::Failed(reply.status)) {
    return Failure(output.err, std::string(member.name) + " failed: " + StatusLine(library, reply));
  }
  // Out-arguments are kept in declared order; the i-th reply value belongs to the i-th
  // out-argument.
  std::vector<const ArgInfo*> outs;
  for (const ArgInfo& arg : member.args) {
    if (arg.out) outs.push_back(&arg);
  }
  // Values beyond the out-arguments, or out-arguments beyond the values, are skipped, so neither
  // vector is read past its end.
  const size_t count = std::min(outs.size(), reply.values.size());
  if (output.mode == OutputMode::kJson) {
    JsonObject values;
    JsonObject names;
    for (size_t i = 0; i < count; ++i) {
      values.Raw(outs[i]->name, JsonValue(*outs[i], reply.values[i]));
      // Every value is also read as int32_t; an entry goes under "names" only when EnumeratorName
      // finds a name for it.
      const std::string_view name =
          EnumeratorName(library, EnumerationOf(*outs[i]), reply.values[i].as<int32_t>());
      if (!name.empty()) names.Text(outs[i]->name, name);
    }
    JsonObject result;
    result.Text("member", member.wireName).Text("status", StatusText(library, reply.status)).Number("code", reply.status);
    if (!reply.description.empty()) result.Text("description", reply.description);
    result.Raw("values", values.str());
    if (!names.empty()) result.Raw("names", names.str());
    output.out << result.str() << "\n";
  } else {
    for (size_t i = 0; i < count; ++i) {
      if (output.mode == OutputMode::kValue) {
        output.out << BareValue(library, *outs[i], reply.values[i]) << "\n";
      } else if (outs.size() == 1) {
        output.out << FormatValue(library, *outs[i], reply.values[i]) << "\n";
      } else {
        output.out << outs[i]->name << "=" << FormatValue(library, *outs[i], reply.values[i]) << "\n";
      }
    }
  }
  // Standard output is flushed before any warning is written, so the values come before the status
  // message on a shared terminal.
  output.out.flush();
  // Failed statuses have already returned above. Any other success status still prints its values
  // and then gets a warning and kExitDriverError.
  if (reply.status == automation::S_OK || reply.status == automation::S_FALSE) return kExitOk;
  Warning(output.err, std::string(member.name) + " returned " + StatusLine(library, reply));
  return kExitDriverError;
}

}  // namespace vexoctl
