#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace settings {

// Key paths use '\' between levels ("JackSense2\Jack3"). Empty levels (a leading,
// trailing or doubled separator) are skipped.
std::vector<std::string_view> SplitKeyPath(std::string_view path);

// "a" + "b" -> "a\b", with either side allowed to be empty.
std::string JoinKeyPath(std::string_view parent, std::string_view child);

// The deepest nesting a tree accepts; deeper paths are refused.
inline constexpr size_t kMaxKeyDepth = 512;

// The longest key name (one level) and value name a tree stores, in bytes: the
// limits of the registry these trees stand for. A longer name is refused where it
// would be stored and is never found. Names are searched through an index, so one
// name of megabytes would slow every later search among its siblings.
inline constexpr size_t kMaxKeyNameBytes = 255;
inline constexpr size_t kMaxValueNameBytes = 16383;

}  // namespace settings
