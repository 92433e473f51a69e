/*
 * Splits an object path on '/' into steps, each a property name optionally followed by one numeric
 * index for the collection that property returned. A leading "Application" segment is dropped, so
 * the root alone gives no steps. IsNumber decides which segments are indices, and from_chars then
 * checks that they fit in int32_t.
 */
#include "tools/vexoctl/object_path.h"

#include <cctype>
#include <charconv>

namespace vexoctl {

namespace {

bool IsNumber(std::string_view s) {
  if (s.empty()) return false;
  // A lone "-" is not a number, so it is kept as a property name.
  size_t start = s[0] == '-' ? 1 : 0;
  if (start == s.size()) return false;
  for (size_t i = start; i < s.size(); ++i) {
    if (!std::isdigit(static_cast<unsigned char>(s[i]))) return false;
  }
  return true;
}

}  // namespace

std::optional<std::vector<PathStep>> ParseObjectPath(std::string_view text, std::string* error) {
  std::vector<std::string_view> segments;
  size_t start = 0;
  while (true) {
    const size_t slash = text.find('/', start);
    // At the last segment the length passed is npos, which substr clamps to the rest of the text;
    // an empty text gives one empty segment, which is rejected below.
    segments.push_back(text.substr(start, slash == std::string_view::npos ? slash : slash - start));
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  if (!segments.empty() && segments.front() == "Application") segments.erase(segments.begin());

  std::vector<PathStep> steps;
  for (std::string_view segment : segments) {
    if (segment.empty()) {
      *error = "empty name in object path '" + std::string(text) + "'";
      return std::nullopt;
    }
    if (!IsNumber(segment)) {
      steps.push_back({std::string(segment), std::nullopt});
      continue;
    }
    // Rejects an index with no property before it, as in "0/Pins", and two indices in a row, as in
    // "Jacks/1/2".
    if (steps.empty() || steps.back().index.has_value()) {
      *error = "index " + std::string(segment) + " in '" + std::string(text) +
               "' follows no collection";
      return std::nullopt;
    }
    int32_t index = 0;
    auto [end, ec] = std::from_chars(segment.data(), segment.data() + segment.size(), index);
    // A digit string too large for int32_t, such as "99999999999", fails here instead of wrapping.
    if (ec != std::errc() || end != segment.data() + segment.size()) {
      *error = "index " + std::string(segment) + " is out of range";
      return std::nullopt;
    }
    steps.back().index = index;
  }
  return steps;
}

}  // namespace vexoctl
