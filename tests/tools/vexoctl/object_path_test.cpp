/*
 * Checks ParseObjectPath, which turns a slash-separated path into getter steps, each with an
 * optional item index.
 */
#include "tools/vexoctl/object_path.h"

#include <gtest/gtest.h>

namespace vexoctl {
namespace {

struct PathCase {
  const char* text;
  std::optional<std::vector<PathStep>> expected;  // nullopt: refused
};

// A leading Application is dropped, a name without a number becomes a step with no index, and
// negative indices parse. The parser refuses empty segments, a trailing slash, a leading number,
// two numbers in a row and an oversized index.
TEST(ObjectPathTest, PathsBecomeGetterAndItemSteps) {
  const std::vector<PathCase> cases = {
      {"Application", std::vector<PathStep>{}},
      {"Jacks/2", std::vector<PathStep>{{"Jacks", 2}}},
      {"Codecs/0/Pins/5", std::vector<PathStep>{{"Codecs", 0}, {"Pins", 5}}},
      {"Application/Codecs/1", std::vector<PathStep>{{"Codecs", 1}}},
      {"EventLog", std::vector<PathStep>{{"EventLog", std::nullopt}}},
      {"Codecs/0/GPIOs", std::vector<PathStep>{{"Codecs", 0}, {"GPIOs", std::nullopt}}},
      {"Jacks/-1", std::vector<PathStep>{{"Jacks", -1}}},
      {"", std::nullopt},
      {"Jacks//2", std::nullopt},
      {"Jacks/2/", std::nullopt},
      {"2", std::nullopt},
      {"Jacks/2/3", std::nullopt},
      {"Jacks/99999999999", std::nullopt},
  };
  for (const PathCase& c : cases) {
    SCOPED_TRACE(c.text);
    std::string error;
    auto steps = ParseObjectPath(c.text, &error);
    // A refused path must also leave an error message.
    EXPECT_EQ(steps, c.expected);
    if (!c.expected) {
      EXPECT_FALSE(error.empty());
    }
  }
}

}  // namespace
}  // namespace vexoctl
