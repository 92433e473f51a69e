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

}  // namespace settings
