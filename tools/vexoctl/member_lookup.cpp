/*
 * Finds dispatch members by the name a user types and turns the remaining words into typed
 * arguments. Getters and putters are looked up under get_ and put_ prefixes. When the asked kind
 * misses, the other kinds are probed to say why: read-only, write-only, a method or a property.
 * Only after that comes a spelling suggestion. ReadArguments counts only in-arguments and parses
 * each word against its ArgInfo.
 */
#include "tools/vexoctl/member_lookup.h"

#include "tools/vexoctl/library_names.h"
#include "tools/vexoctl/suggest.h"
#include "tools/vexoctl/value_text.h"

namespace vexoctl {

namespace {

using automation::MemberKind;

std::string WireName(MemberKind kind, std::string_view name) {
  // For example, Get with "Count" gives "get_Count", while a method keeps its bare name.
  const std::string prefix = kind == MemberKind::Get ? "get_" : kind == MemberKind::Put ? "put_" : "";
  return prefix + std::string(name);
}

const char* Noun(MemberKind kind) {
  return kind == MemberKind::Get ? "readable property" : kind == MemberKind::Put ? "writable property" : "method";
}

}  // namespace

const automation::DispatchMember* FindMember(const automation::DispatchTable& table, MemberKind kind,
                                             std::string_view name, std::string* error) {
  if (const automation::DispatchMember* member = table.Find(WireName(kind, name))) return member;
  const std::string owner(table.interfaceName);
  const std::string member = owner + "." + std::string(name);
  const bool getter = table.Find(WireName(MemberKind::Get, name)) != nullptr;
  const bool putter = table.Find(WireName(MemberKind::Put, name)) != nullptr;
  const bool method = table.Find(WireName(MemberKind::Method, name)) != nullptr;
  // The checks run in this order, so a put on a name that has only a getter reports "read-only"
  // before any method or spelling hint.
  if (kind == MemberKind::Put && getter) {
    *error = member + " is read-only";
  } else if (kind == MemberKind::Get && putter) {
    *error = member + " is write-only";
  } else if (kind != MemberKind::Method && method) {
    *error = member + " is a method: vexoctl call OBJECT " + std::string(name) + " [ARG...]";
  } else if (kind == MemberKind::Method && (getter || putter)) {
    *error = member + " is a property: vexoctl " + (getter ? "get" : "put") + " OBJECT " + std::string(name);
  } else {
    *error = owner + " has no " + Noun(kind) + " '" + std::string(name) + "'";
    // Without a close spelling, the message points to the members listing instead.
    const std::string hint = DidYouMean(name, MemberNames(table, kind));
    *error += hint.empty() ? " (vexoctl members " + owner + " lists them)" : hint;
  }
  return nullptr;
}

bool ReadArguments(const automation::TypeLibrary& library, const automation::DispatchMember& member,
                   const std::vector<std::string>& words, std::vector<automation::Variant>* values,
                   std::string* error) {
  std::vector<const automation::ArgInfo*> ins;
  for (const automation::ArgInfo& arg : member.args) {
    if (!arg.out) ins.push_back(&arg);
  }
  // For example, a method with two in-arguments given one word reports "takes 2 value(s), got 1".
  if (ins.size() != words.size()) {
    *error = FormatMember(member) + " takes " + std::to_string(ins.size()) + " value(s), got " +
             std::to_string(words.size());
    return false;
  }
  for (size_t i = 0; i < ins.size(); ++i) {
    automation::Variant value;
    // Stops at the first word ParseValue rejects, leaving its error text in *error; values parsed
    // before it stay in *values.
    if (automation::Failed(ParseValue(library, words[i], *ins[i], &value, error))) return false;
    values->push_back(std::move(value));
  }
  return true;
}

}  // namespace vexoctl
