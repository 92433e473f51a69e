#pragma once

#include <istream>
#include <string>
#include <vector>

#include "settings/settings_tree.h"
#include "settings/value.h"

namespace settings {

// One [key] section of the tree text form with its values, in file order.
struct ImportedKey {
  std::string path;  // levels joined with '\'
  std::vector<NamedValue> values;
};

struct TextError {
  int line = 0;
  std::string message;
};

// Reads the text form of docs/brvreg.md. Parsing checks the whole text before
// anything is written; Apply then writes all of it in one transaction.
class TreeTextReader {
 public:
  static bool Parse(std::istream& in, std::vector<ImportedKey>* keys, TextError* error);
  // Parses the data part of a value line ("number 5", "text \"x\"", ...).
  static bool ParseData(std::string_view text, Value* value, std::string* error);
  static bool Apply(SettingsTree& tree, const std::vector<ImportedKey>& keys);
};

}  // namespace settings
