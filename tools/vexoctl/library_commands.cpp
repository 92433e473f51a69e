/*
 * Carries out the commands on a library loaded in-process. get, put and call share one path:
 * resolve the object, find its interface's dispatch table, look the member up by kind, parse the
 * remaining words as its in-arguments, and print what the call answered. members lists a table
 * found by interface name or through a resolved object; create only resolves and prints the
 * interface name; enum goes to EnumCommand. Mistakes in the user's words become usage errors,
 * while calls the library could not carry out become failures.
 */
#include "tools/vexoctl/library_commands.h"

#include "tools/vexoctl/enum_command.h"
#include "tools/vexoctl/exit_codes.h"
#include "tools/vexoctl/member_lookup.h"
#include "tools/vexoctl/messages.h"
#include "tools/vexoctl/suggest.h"
#include "tools/vexoctl/value_text.h"

namespace vexoctl {

namespace {

using automation::MemberKind;

// words[0] is the object path, words[1] the member, and the rest its arguments. `least` guarantees
// words[1] exists and that put has its value; for example, put X Gain 3 needs 3 words.
int Invoke(LibrarySession& session, const Output& output, MemberKind kind, const std::vector<std::string>& words,
           size_t least, const char* usage) {
  if (words.size() < least) return UsageError(output.err, usage);
  std::string error;
  ResolveError resolveError = ResolveError::kNone;
  automation::Ref<automation::IDispatch> object = session.Resolve(words[0], &error, &resolveError);
  // ResolveError tells a bad path, which is a usage error, from an object that could not be made
  // or reached.
  if (!object) return resolveError == ResolveError::kUsage ? UsageError(output.err, error) : Failure(output.err, error);
  const automation::DispatchTable* table = session.library().FindTable(object->InterfaceName());
  if (table == nullptr) return Failure(output.err, "the library's " + std::string(object->InterfaceName()) + " is unknown here");
  const automation::DispatchMember* member = FindMember(*table, kind, words[1], &error);
  // FindMember's error already says why, such as read-only or a method, or suggests a spelling.
  if (member == nullptr) return UsageError(output.err, error);
  std::vector<automation::Variant> values;
  // ReadArguments rejects a wrong number of values before any is parsed.
  if (!ReadArguments(session.library(), *member, {words.begin() + 2, words.end()}, &values, &error)) {
    return UsageError(output.err, error);
  }
  return PrintReply(output, session.library(), *member, session.Invoke(object.get(), *member, values));
}

int Members(LibrarySession& session, const Output& output, const std::vector<std::string>& words) {
  if (words.size() != 1) return UsageError(output.err, "members takes one OBJECT or INTERFACE");
  // An interface name is tried first, so a word naming a table lists it without creating any
  // object.
  const automation::DispatchTable* table = session.library().FindTable(words[0]);
  if (table == nullptr) {
    std::string error;
    ResolveError resolveError = ResolveError::kNone;
    automation::Ref<automation::IDispatch> object = session.Resolve(words[0], &error, &resolveError);
    if (!object) return resolveError == ResolveError::kUsage ? UsageError(output.err, error) : Failure(output.err, error);
    table = session.library().FindTable(object->InterfaceName());
    if (table == nullptr) return Failure(output.err, "the library's " + std::string(object->InterfaceName()) + " is unknown here");
  }
  for (const automation::DispatchMember& member : table->members) output.out << FormatMember(member) << "\n";
  return kExitOk;
}

}  // namespace

int LibraryCommand(LibrarySession& session, const Output& output, const std::string& command,
                   const std::vector<std::string>& words) {
  if (command == "get") return Invoke(session, output, MemberKind::Get, words, 2, "get takes OBJECT PROPERTY [INDEX...]");
  if (command == "put") return Invoke(session, output, MemberKind::Put, words, 3, "put takes OBJECT PROPERTY [INDEX...] VALUE");
  if (command == "call") return Invoke(session, output, MemberKind::Method, words, 2, "call takes OBJECT METHOD [ARG...]");
  if (command == "members") return Members(session, output, words);
  if (command == "enum") return EnumCommand(output, session.library(), words);
  // Resolving makes the class's object, which LibrarySession keeps for the run, so a later --then
  // command works on it.
  if (command == "create") {
    if (words.size() != 1) return UsageError(output.err, "create takes one CLASS or PROGID");
    std::string error;
    ResolveError resolveError = ResolveError::kNone;
    automation::Ref<automation::IDispatch> object = session.Resolve(words[0], &error, &resolveError);
    if (!object) return resolveError == ResolveError::kUsage ? UsageError(output.err, error) : Failure(output.err, error);
    output.out << "<" << object->InterfaceName() << ">\n";
    return kExitOk;
  }
  // Anything else is a usage error, with a suggestion drawn from these six names.
  const std::vector<std::string_view> commands = {"get", "put", "call", "members", "create", "enum"};
  return UsageError(output.err, "'" + command + "' does not work on a library" + DidYouMean(command, commands));
}

}  // namespace vexoctl
