/*
 * Runs the get, put, call, members and create commands against the engine's objects. Get, Put and
 * Call check how many words they got, then pass the object text, the member name and the remaining
 * words to Invoke. Invoke resolves the object through the session, finds the member in the
 * object's dispatch table, turns the words into variants, invokes the member, prints the reply
 * and, for hardware objects, checks for a missing driver. Members first takes its word as an
 * interface of the type library and only then as an object path. Create connects to the bus and
 * prints the class factory's CreateInstance reply.
 */
#include "tools/vexoctl/commands.h"

#include "automation/automation_dispatch.h"
#include "automation/automation_interfaces.h"
#include "tools/vexoctl/driver_check.h"
#include "tools/vexoctl/json_text.h"
#include "tools/vexoctl/library_names.h"
#include "tools/vexoctl/member_lookup.h"
#include "tools/vexoctl/messages.h"
#include "tools/vexoctl/suggest.h"
#include "tools/vexoctl/value_text.h"

namespace vexoctl {

namespace {

using automation::Ref;
using automation::Variant;
using automation::client::RemoteObject;

// {"kind": "get", "name": "SpkrSetupIDs", "args": [{"name": "Index", "type": "long", "out": false}, ...]}
std::string MemberJson(const automation::DispatchMember& member) {
  // The argument objects are joined with ", " and wrapped in brackets at the end, so a member with
  // no arguments gives "args": [].
  std::string args;
  for (const automation::ArgInfo& arg : member.args) {
    JsonObject one;
    one.Text("name", arg.name).Text("type", arg.typeName).Raw("out", arg.out ? "true" : "false");
    // The "enum" key appears only for an argument that holds an enumeration.
    if (!arg.holds.empty()) one.Text("enum", arg.holds);
    args += (args.empty() ? "" : ", ") + one.str();
  }
  // Any kind that is neither Get nor Put is reported as "method".
  const char* kind = member.kind == automation::MemberKind::Get   ? "get"
                     : member.kind == automation::MemberKind::Put ? "put"
                                                                  : "method";
  return JsonObject().Text("kind", kind).Text("name", member.name).Raw("args", "[" + args + "]").str();
}

}  // namespace

int Commands::Invoke(automation::MemberKind kind, const std::string& objectText, const std::string& name,
                     const std::vector<std::string>& valueWords) {
  std::string error;
  ResolveError resolveError = ResolveError::kNone;
  Ref<RemoteObject> object = session_.Resolve(objectText, &error, &resolveError);
  if (!object) {
    // A resolve error marked kUsage is a mistake in the command line and exits through UsageError;
    // any other resolve error exits through Failure.
    return resolveError == ResolveError::kUsage ? UsageError(output_.err, error) : Failure(output_.err, error);
  }
  // The object exists, but its interface has no table in the local type library, so there is
  // nothing to invoke it by; this is a failure, not a usage error.
  if (object->table() == nullptr) return Failure(output_.err, "the engine's " + std::string(object->InterfaceName()) + " is unknown here");
  const automation::DispatchMember* member = FindMember(*object->table(), kind, name, &error);
  if (member == nullptr) return UsageError(output_.err, error);
  std::vector<Variant> values;
  // The words are converted before anything is sent, so a value that does not fit the member's
  // argument types never reaches the engine.
  if (!ReadArguments(library(), *member, valueWords, &values, &error)) return UsageError(output_.err, error);
  const int result = PrintReply(output_, library(), *member, object->Invoke(*member, std::move(values)));
  // The driver check runs after the reply is printed and uses its exit code, so a driver error can
  // trigger the warning on any object.
  if (TalksToHardware(objectText, *member, result)) WarnWhenNoDriver(session_, output_.err);
  return result;
}

int Commands::Get(const std::vector<std::string>& words) {
  if (words.size() < 2) return UsageError(output_.err, "get takes OBJECT PROPERTY [INDEX...]");
  // For example, "get Codecs/0 Pins 5" gives object Codecs/0, property Pins and value words {"5"},
  // which are read as the index.
  return Invoke(automation::MemberKind::Get, words[0], words[1], {words.begin() + 2, words.end()});
}

int Commands::Put(const std::vector<std::string>& words) {
  // Put needs at least three words because the last one is the value to store; any words between
  // the property and the value are indices.
  if (words.size() < 3) return UsageError(output_.err, "put takes OBJECT PROPERTY [INDEX...] VALUE");
  return Invoke(automation::MemberKind::Put, words[0], words[1], {words.begin() + 2, words.end()});
}

int Commands::Call(const std::vector<std::string>& words) {
  if (words.size() < 2) return UsageError(output_.err, "call takes OBJECT METHOD [ARG...]");
  return Invoke(automation::MemberKind::Method, words[0], words[1], {words.begin() + 2, words.end()});
}

int Commands::Members(const std::vector<std::string>& words) {
  if (words.size() != 1) return UsageError(output_.err, "members takes one OBJECT or INTERFACE");
  // A word that names an interface is read as that interface, even if it could also be a path;
  // `where` then stays empty, so no path is printed.
  const automation::DispatchTable* table = library().FindTable(words[0]);
  std::string where;
  if (table == nullptr) {
    std::string error;
    ResolveError resolveError = ResolveError::kNone;
    Ref<RemoteObject> object = session_.Resolve(words[0], &error, &resolveError);
    if (!object) {
      // Errors that are not usage errors end the command at once, with no suggestion.
      if (resolveError != ResolveError::kUsage) return Failure(output_.err, error);
      // An interface name with a typo is as likely as an object path with one.
      std::vector<std::string_view> interfaces;
      for (const automation::DispatchTable* t : AllTables(library())) interfaces.push_back(t->interfaceName);
      const std::string hint = DidYouMean(words[0], interfaces);
      // When no interface name is close to the word, the resolver's own message is shown.
      return UsageError(output_.err, hint.empty() ? error : "no interface or object '" + words[0] + "'" + hint);
    }
    table = object->table();
    if (table == nullptr) return Failure(output_.err, "the engine's " + std::string(object->InterfaceName()) + " is unknown here");
    where = object->path();
  }
  if (output_.mode == OutputMode::kJson) {
    std::string members;
    for (const automation::DispatchMember& member : table->members) {
      members += (members.empty() ? "" : ", ") + MemberJson(member);
    }
    JsonObject result;
    result.Text("interface", table->interfaceName);
    if (!where.empty()) result.Text("path", where);
    output_.out << result.Raw("members", "[" + members + "]").str() << "\n";
    return kExitOk;
  }
  // The header line appears only in text mode and only for a resolved object; with --value the
  // member lines are printed alone.
  if (!where.empty() && output_.mode == OutputMode::kText) {
    output_.out << "# " << table->interfaceName << " at " << where << "\n";
  }
  for (const automation::DispatchMember& member : table->members) output_.out << FormatMember(member) << "\n";
  return kExitOk;
}

int Commands::Create(const std::vector<std::string>& words) {
  if (words.size() != 1) return UsageError(output_.err, "create takes one PROGID");
  std::string error;
  automation::client::Connection* connection = session_.Connect(&error);
  if (connection == nullptr) return Failure(output_.err, error);
  // The reply is formatted by the description of CreateInstance from the automation layer's class
  // factory table, not from the session's library.
  const automation::DispatchTable* factory = automation::FindDispatchTable(automation::ClassFactory::kInterfaceName);
  return PrintReply(output_, library(), *factory->Find("CreateInstance"), connection->CreateInstance(words[0]));
}

}  // namespace vexoctl
