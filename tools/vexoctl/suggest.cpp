/*
 * Suggests a known name close to a mistyped word, using an edit distance that ignores case.
 * ClosestName picks the nearest candidate within a tolerance that grows with the word's length.
 * DidYouMean wraps that candidate into a message suffix, or gives nothing when none is close.
 */
#include "tools/vexoctl/suggest.h"

#include <algorithm>
#include <cctype>
#include <numeric>

namespace vexoctl {

size_t EditDistance(std::string_view a, std::string_view b) {
  auto same = [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
  };
  // Keeps one row of the distance table; `diagonal` holds the previous row's value at column j-1.
  std::vector<size_t> row(b.size() + 1);
  std::iota(row.begin(), row.end(), size_t{0});
  for (size_t i = 1; i <= a.size(); ++i) {
    size_t diagonal = row[0];
    row[0] = i;
    for (size_t j = 1; j <= b.size(); ++j) {
      const size_t above = row[j];
      // The minimum of deletion, insertion, and a substitution that costs 0 when the letters match
      // regardless of case.
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (same(a[i - 1], b[j - 1]) ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

std::string ClosestName(std::string_view word, const std::vector<std::string_view>& candidates) {
  // A 7-letter word allows 2 edits, while words of up to 5 letters allow 1.
  const size_t allowed = std::max<size_t>(1, word.size() / 3);
  std::string_view best;
  size_t bestDistance = allowed + 1;
  for (std::string_view candidate : candidates) {
    const size_t distance = EditDistance(word, candidate);
    // The strict comparison keeps the first of several equally close candidates.
    if (distance < bestDistance) {
      best = candidate;
      bestDistance = distance;
    }
  }
  // Empty when no candidate is within the allowed distance.
  return std::string(best);
}

std::string DidYouMean(std::string_view word, const std::vector<std::string_view>& candidates) {
  const std::string closest = ClosestName(word, candidates);
  return closest.empty() ? std::string() : " (did you mean '" + closest + "'?)";
}

}  // namespace vexoctl
