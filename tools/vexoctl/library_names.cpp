/*
 * Collects declarations from a type library and from every library it imports, depth-first, the
 * library's own entries before those of each import. The returned pointers and string views point
 * into the libraries themselves, so they are only valid while those libraries exist.
 */
#include "tools/vexoctl/library_names.h"

#include <algorithm>

namespace vexoctl {

namespace {

// Visits `library`, then recurses into each import in declared order.
template <class Visit>
void EachLibrary(const automation::TypeLibrary& library, const Visit& visit) {
  visit(library);
  for (const automation::TypeLibrary* imported : library.imports) EachLibrary(*imported, visit);
}

}  // namespace

std::vector<const automation::EnumInfo*> AllEnums(const automation::TypeLibrary& library) {
  std::vector<const automation::EnumInfo*> found;
  EachLibrary(library, [&](const automation::TypeLibrary& l) {
    for (const automation::EnumInfo& info : l.enums) found.push_back(&info);
  });
  return found;
}

std::vector<const automation::DispatchTable*> AllTables(const automation::TypeLibrary& library) {
  std::vector<const automation::DispatchTable*> found;
  EachLibrary(library, [&](const automation::TypeLibrary& l) {
    for (const automation::DispatchTable& table : l.tables()) found.push_back(&table);
  });
  return found;
}

// A name is kept once, even when several members of that kind carry it, and in first-seen order.
std::vector<std::string_view> MemberNames(const automation::DispatchTable& table, automation::MemberKind kind) {
  std::vector<std::string_view> names;
  for (const automation::DispatchMember& member : table.members) {
    if (member.kind == kind && std::find(names.begin(), names.end(), member.name) == names.end()) {
      names.push_back(member.name);
    }
  }
  return names;
}

std::vector<std::string_view> ObjectPropertyNames(const automation::DispatchTable& table) {
  std::vector<std::string_view> names;
  for (const automation::DispatchMember& member : table.members) {
    // A getter whose only argument is an object, so it takes no index. Names starting with "_" are
    // left out.
    if (member.kind == automation::MemberKind::Get && member.args.size() == 1 && !member.name.starts_with("_") &&
        member.args[0].type == automation::TypeCode::Object) {
      names.push_back(member.name);
    }
  }
  return names;
}

// An Enum argument names its own enumeration; any other argument gives its `holds` field, which
// may be empty.
std::string_view EnumerationOf(const automation::ArgInfo& arg) {
  if (arg.type == automation::TypeCode::Enum) return arg.typeName;
  return arg.holds;
}

}  // namespace vexoctl
