/*
 * Splits and joins backslash key paths and counts name lengths in UTF-16 code units, the measure
 * the name limits use.
 */
#include "settings/key_path.h"

namespace settings {

std::vector<std::string_view> SplitKeyPath(std::string_view path) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  // The loop runs once past the last separator so that the final part is taken; start then exceeds
  // size and the loop ends.
  while (start <= path.size()) {
    size_t end = path.find('\\', start);
    if (end == std::string_view::npos) end = path.size();
    if (end > start) parts.push_back(path.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

std::string JoinKeyPath(std::string_view parent, std::string_view child) {
  std::string joined(parent);
  if (!joined.empty() && !child.empty()) joined += '\\';
  joined += child;
  return joined;
}

size_t NameLength(std::string_view name) {
  size_t units = 0;
  for (const char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    if ((byte & 0xC0) != 0x80) ++units;  // a continuation byte adds nothing
    // A four-byte sequence counts 2 (1 for its lead byte, 1 here), while a two- or three-byte
    // sequence counts 1.
    if (byte >= 0xF0 && byte <= 0xF4) ++units;  // the lead of a four-byte sequence: a surrogate pair
  }
  return units;
}

}  // namespace settings
