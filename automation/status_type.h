#pragma once

#include <cstdint>

namespace automation {

// Every member of every interface returns one of these: 0 success, 1 "success, but
// not everything", positive 1627 for a failed driver block, negative for failures.
// A status is a 32-bit number that cannot be dropped unnoticed: a caller handles
// it, passes it on, or discards it with (void) and a reason.
class [[nodiscard]] Status {
 public:
  constexpr Status() noexcept = default;
  constexpr Status(int32_t value) noexcept : value_(value) {}  // NOLINT: statuses are numbers
  constexpr operator int32_t() const noexcept { return value_; }  // NOLINT: and compare as numbers

 private:
  int32_t value_ = 0;
};

constexpr bool Succeeded(Status s) { return static_cast<int32_t>(s) >= 0; }
constexpr bool Failed(Status s) { return static_cast<int32_t>(s) < 0; }

}  // namespace automation
