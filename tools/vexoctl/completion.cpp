/*
 * Computes shell completion candidates from the type library alone. Complete collects the
 * positional words already typed, skipping options and their values and honouring "--". Candidates
 * then chooses by position: command names first, then a path, enumeration, class or interface
 * name, then a member name, then enumerator names for the member's arguments. WalkPath follows an
 * object path through the types: a named segment follows a property getter whose one argument is
 * an object, and a numeric segment follows the collection's Item. Candidates that do not start
 * with the typed word are removed at the end.
 */
#include "tools/vexoctl/completion.h"

#include <algorithm>
#include <string_view>

#include "tools/vexoctl/library_names.h"

namespace vexoctl {

namespace {

using automation::DispatchMember;
using automation::DispatchTable;
using automation::MemberKind;
using automation::TypeCode;
using automation::TypeLibrary;

// These are offered as the first positional word; they are the commands that help_text.cpp lists.
const std::vector<std::string_view> kCommands = {"get", "put", "call", "members", "enum", "create", "jacks", "watch", "sense"};
const std::vector<std::string_view> kOptions = {"--json", "--value", "--timeout", "--init", "--count", "--until-idle", "--library",
                                                "--then", "--help", "--version"};

// The root of every path is the interface of the library's singleton class; when the library has
// none, no path completes.
const DispatchTable* ApplicationTable(const TypeLibrary& library) {
  const automation::ClassInfo* application = library.SingletonClass();
  return application != nullptr ? library.FindTable(application->interfaceName) : nullptr;
}

// The table of the objects a collection's Item hands out, or nullptr.
const DispatchTable* ItemTable(const TypeLibrary& library, const DispatchTable& table) {
  const DispatchMember* item = table.Find("Item");
  // The last argument of Item is the object it hands out; an Item whose last argument is not an
  // object type yields no table.
  if (item == nullptr || item->args.empty() || item->args.back().type != TypeCode::Object) return nullptr;
  return library.FindTable(item->args.back().typeName);
}

bool IsNumber(std::string_view s) {
  // Only digits count, so "" and "+1" are not numbers; Complete uses this on the part after '-' to
  // treat "-3" as a value.
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The table of what an object path names, as far as the types tell; nullptr when
// the path names nothing.
const DispatchTable* WalkPath(const TypeLibrary& library, std::string_view path) {
  const DispatchTable* table = ApplicationTable(library);
  if (path == "Application") return table;
  // The prefix is stripped, so "Application/Codecs/0" and "Codecs/0" walk the same way.
  if (path.starts_with("Application/")) path.remove_prefix(std::string_view("Application/").size());
  while (table != nullptr && !path.empty()) {
    const size_t slash = path.find('/');
    const std::string_view segment = path.substr(0, slash);
    // "Codecs/0/Pins" is taken apart as Codecs, then 0, then Pins; the last segment leaves `path`
    // empty, which ends the loop.
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    // Any run of digits picks an item. The index is not checked against a count, because only the
    // types are known.
    if (IsNumber(segment)) {
      table = ItemTable(library, *table);
      continue;
    }
    const DispatchMember* getter = table->Find("get_" + std::string(segment));
    // A property getter counts only when its single argument is its object result; a getter that
    // takes an index as well ends the walk with nullptr.
    if (getter == nullptr || getter->args.size() != 1 || getter->args[0].type != TypeCode::Object) return nullptr;
    table = library.FindTable(getter->args[0].typeName);
  }
  return table;
}

bool Continues(const TypeLibrary& library, const DispatchTable* table) {
  // Decides whether "path/" is worth offering: the table must have object properties, or be a
  // collection with an Item.
  return table != nullptr && (!ObjectPropertyNames(*table).empty() || ItemTable(library, *table) != nullptr);
}

std::vector<std::string> PathCandidates(const TypeLibrary& library, std::string_view word) {
  const size_t slash = word.rfind('/');
  // The head keeps its slash. For "Codecs/0/P" it is "Codecs/0/", and the table comes from walking
  // "Codecs/0".
  const std::string head(slash == std::string_view::npos ? "" : word.substr(0, slash + 1));
  const DispatchTable* table = head.empty() ? ApplicationTable(library) : WalkPath(library, word.substr(0, slash));
  std::vector<std::string> found;
  if (table == nullptr) return found;
  auto offer = [&](const std::string& path, const DispatchTable* next) {
    found.push_back(path);
    if (Continues(library, next)) found.push_back(path + "/");
  };
  // At the top level, "Application" itself is offered next to the root's properties.
  if (head.empty()) offer("Application", table);
  for (std::string_view property : ObjectPropertyNames(*table)) {
    // Each candidate is walked again from the root to learn whether it also gets a trailing-slash
    // form.
    offer(head + std::string(property), WalkPath(library, head + std::string(property)));
  }
  // "0" stands for any item of the collection.
  if (const DispatchTable* items = ItemTable(library, *table)) offer(head + "0", items);
  return found;
}

MemberKind KindOf(std::string_view command) {
  // Every command other than get and put maps to Method, which is how call is looked up.
  return command == "get" ? MemberKind::Get : command == "put" ? MemberKind::Put : MemberKind::Method;
}

// The enumerator names the value at `position` (0 for the first after the member)
// takes, when the member's argument there holds an enumeration.
std::vector<std::string> ValueCandidates(const TypeLibrary& library, const std::vector<std::string>& positional,
                                         size_t position) {
  // positional[1] is the object path and positional[2] the member name; the caller only gets here
  // with at least three positional words.
  const DispatchTable* table = WalkPath(library, positional[1]);
  if (table == nullptr) return {};
  // Property members are stored under get_ and put_ names, and methods under their plain names.
  const std::string prefix = KindOf(positional[0]) == MemberKind::Get   ? "get_"
                             : KindOf(positional[0]) == MemberKind::Put ? "put_"
                                                                        : "";
  const DispatchMember* member = table->Find(prefix + positional[2]);
  if (member == nullptr) return {};
  size_t index = 0;
  for (const automation::ArgInfo& arg : member->args) {
    // Out arguments are never typed on the command line, so they are not counted. For "put
    // Application SpeakerConfig V", position 0 is the first in-argument, the value.
    if (arg.out) continue;
    if (index++ != position) continue;
    const automation::EnumInfo* info = library.FindEnum(EnumerationOf(arg));
    std::vector<std::string> names;
    if (info != nullptr) {
      for (const automation::EnumEntry& e : info->entries) names.emplace_back(e.name);
    }
    // The list is returned at the matching argument even when it is empty because that argument
    // holds no enumeration.
    return names;
  }
  return {};
}

std::vector<std::string> Candidates(const TypeLibrary& library, const std::vector<std::string>& positional,
                                    std::string_view word) {
  auto strings = [](const std::vector<std::string_view>& names) {
    return std::vector<std::string>(names.begin(), names.end());
  };
  if (positional.empty()) return strings(kCommands);
  const std::string& command = positional[0];
  const bool member = command == "get" || command == "put" || command == "call";
  if (positional.size() == 1) {
    if (member) return PathCandidates(library, word);
    std::vector<std::string> names;
    if (command == "enum") {
      for (const automation::EnumInfo* info : AllEnums(library)) names.emplace_back(info->name);
    } else if (command == "create") {
      for (const automation::ClassInfo& c : library.classes()) names.emplace_back(c.progid);
    } else if (command == "members") {
      // members takes either an object path or an interface name, so both kinds are offered.
      names = PathCandidates(library, word);
      for (const DispatchTable* table : AllTables(library)) names.emplace_back(table->interfaceName);
    }
    return names;
  }
  // Commands other than get, put and call take a single word, so later positions offer nothing.
  if (!member) return {};
  if (positional.size() == 2) {
    const DispatchTable* table = WalkPath(library, positional[1]);
    return table != nullptr ? strings(MemberNames(*table, KindOf(command))) : std::vector<std::string>{};
  }
  // For example, positional {put, Application, SpeakerConfig} completes position 0, the value.
  return ValueCandidates(library, positional, positional.size() - 3);
}

// The options whose next word is their value.
bool TakesValue(const std::string& word) { return word == "--timeout" || word == "--count" || word == "--library"; }

}  // namespace

std::vector<std::string> Complete(const TypeLibrary& library, const std::vector<std::string>& words) {
  const std::string word = words.empty() ? "" : words.back();
  std::vector<std::string> positional;
  bool optionsEnded = false;
  // The last word is the one being completed, so it is not scanned here.
  for (size_t i = 0; i + 1 < words.size(); ++i) {
    if (!optionsEnded && words[i] == "--") {
      optionsEnded = true;
    } else if (!optionsEnded && TakesValue(words[i])) {
      // The value is skipped, so in "--count 5" the 5 does not count as a positional word.
      ++i;  // its value
    } else if (optionsEnded || !words[i].starts_with("-") || IsNumber(words[i].substr(1))) {
      positional.push_back(words[i]);
    }
  }
  // While the value of --timeout, --count or --library is being typed, nothing is offered.
  if (words.size() >= 2 && TakesValue(words[words.size() - 2])) return {};
  std::vector<std::string> found;
  // After "--", a word starting with '-' is a value, so options are no longer offered.
  if (!optionsEnded && word.starts_with("-")) {
    found.assign(kOptions.begin(), kOptions.end());
  } else {
    found = Candidates(library, positional, word);
  }
  // An empty word matches every candidate, so everything is kept.
  std::erase_if(found, [&](const std::string& candidate) { return !candidate.starts_with(word); });
  return found;
}

}  // namespace vexoctl
