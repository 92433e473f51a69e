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

// The longest key name (one level) and value name a tree stores: the limits of the
// registry these trees stand for, in its characters (NameLength). A longer name is
// refused where it would be stored and is never found. Names are searched through
// an index, so one name of megabytes would slow every later search among its siblings.
inline constexpr size_t kMaxKeyNameLength = 255;
inline constexpr size_t kMaxValueNameLength = 16383;

// A UTF-8 name's length as the registry counts it: UTF-16 code units (a character
// outside the basic plane counts twice). Bytes that are not UTF-8 count one each.
size_t NameLength(std::string_view name);

}  // namespace settings
