#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vexoctl {

// The number of single-letter insertions, deletions and substitutions that turn `a`
// into `b`, letters compared without regard to case.
size_t EditDistance(std::string_view a, std::string_view b);

// The candidate closest to `word` when it is close enough to be a typo (at most a
// third of the word's letters wrong, at least one), else "". Ties go to the first.
std::string ClosestName(std::string_view word, const std::vector<std::string_view>& candidates);

// " (did you mean 'X'?)" for the closest candidate, or "".
std::string DidYouMean(std::string_view word, const std::vector<std::string_view>& candidates);

}  // namespace vexoctl
