#pragma once

#include <ostream>
#include <string>
#include <string_view>

#include "settings/settings_tree.h"
#include "settings/value.h"

namespace settings {

// Writes a tree, or the part below one key, in the text form of docs/brvreg.md.
// The output is canonical (keys and values in name order, one spelling per
// value), so importing it and exporting again gives the same text.
class TreeTextWriter {
 public:
  static SettingsTree::Outcome Write(SettingsTree& tree, std::string_view path, std::ostream& out);
  // "number 333", "text \"Rear Panel\"", "bytes 01 02", "raw 7 01"
  static std::string FormatData(const Value& value);
  // "Name = number 333"
  static std::string FormatValueLine(const NamedValue& value);
};

}  // namespace settings
