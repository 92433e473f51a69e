/*
 * Runs the enum command from the type library alone. With no name it lists every enumeration's
 * name; with a name it prints that enumeration's entries. Both forms print plain text or one JSON
 * object. An unknown name is a usage error, with a close name suggested when there is one.
 */
#include "tools/vexoctl/enum_command.h"

#include <algorithm>

#include "tools/vexoctl/json_text.h"
#include "tools/vexoctl/library_names.h"
#include "tools/vexoctl/messages.h"
#include "tools/vexoctl/suggest.h"

namespace vexoctl {

int EnumCommand(const Output& output, const automation::TypeLibrary& library, const std::vector<std::string>& words) {
  if (words.size() > 1) return UsageError(output.err, "enum takes at most one NAME");
  const std::vector<const automation::EnumInfo*> enums = AllEnums(library);
  // Text and --value both print the bare names, one per line; only JSON builds a single object.
  if (words.empty()) {
    std::string list;
    for (const automation::EnumInfo* info : enums) {
      if (output.mode == OutputMode::kJson) {
        list += (list.empty() ? "" : ", ") + JsonString(info->name);
      } else {
        output.out << info->name << "\n";
      }
    }
    if (output.mode == OutputMode::kJson) output.out << JsonObject().Raw("enumerations", "[" + list + "]").str() << "\n";
    return kExitOk;
  }
  const automation::EnumInfo* info = library.FindEnum(words[0]);
  if (info == nullptr) {
    std::vector<std::string_view> names;
    for (const automation::EnumInfo* e : enums) names.push_back(e->name);
    const std::string hint = DidYouMean(words[0], names);
    // When no name is close, the message points to the listing form of the command instead.
    return UsageError(output.err, "no enumeration '" + words[0] + "'" +
                                      (hint.empty() ? " (vexoctl enum lists them)" : hint));
  }
  if (output.mode == OutputMode::kJson) {
    std::string entries;
    for (const automation::EnumEntry& e : info->entries) {
      entries += (entries.empty() ? "" : ", ") + JsonObject().Text("name", e.name).Number("value", e.value).str();
    }
    output.out << JsonObject().Text("name", info->name).Raw("entries", "[" + entries + "]").str() << "\n";
    return kExitOk;
  }
  // The values are aligned two columns after the longest name. With names "kA" and "kLong", width
  // is 5, so "kA" gets 5 + 2 - 2 = 5 spaces.
  size_t width = 0;
  for (const automation::EnumEntry& e : info->entries) width = std::max(width, e.name.size());
  for (const automation::EnumEntry& e : info->entries) {
    output.out << e.name << std::string(width + 2 - e.name.size(), ' ') << e.value << "\n";
  }
  return kExitOk;
}

}  // namespace vexoctl
