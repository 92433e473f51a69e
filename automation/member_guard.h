#pragma once

#include "automation/status.h"

namespace automation {

// Answers the exception in flight as a status with its description: a failed
// allocation is E_OUTOFMEMORY, anything else DISP_E_EXCEPTION with the
// exception's text. Call it only from a catch block.
Status StatusOfCurrentException() noexcept;

// Runs one member so that no exception leaves it: the generated interfaces wrap
// every call to an implementation in this, so nothing thrown by an object can
// cross the bus or end the server.
template <class Call>
Status Guarded(Call&& call) noexcept {
  try {
    return call();
  } catch (...) {
    return StatusOfCurrentException();
  }
}

// The answer to a null out-argument: `status` with `text` as its description.
Status NullOutArgument(Status status, const char* text) noexcept;

// The answer to an argument outside the values its member takes: E_INVALIDARG,
// described as "<name> <value> is outside <low>..<high>".
Status OutOfRange(const char* name, int64_t value, int64_t low, int64_t high) noexcept;

}  // namespace automation
