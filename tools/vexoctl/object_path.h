#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vexoctl {

// One step from an object to another: a property getter, then Item(index) on the
// collection it returned when an index follows.
struct PathStep {
  std::string property;
  std::optional<int32_t> index;

  bool operator==(const PathStep&) const = default;
};

// "Application" -> {}, "Jacks/2" -> {Jacks[2]}, "Codecs/0/Pins/5" ->
// {Codecs[0], Pins[5]}, "EventLog" -> {EventLog}. A leading "Application/" is
// allowed. nullopt (with *error) for an empty segment, an index without a property
// before it, or an index that is no 32-bit number.
std::optional<std::vector<PathStep>> ParseObjectPath(std::string_view text, std::string* error);

}  // namespace vexoctl
