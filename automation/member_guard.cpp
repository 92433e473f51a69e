/*
 * Turns failures inside members into statuses with a per-thread description, and lets no exception
 * escape itself.
 */
#include "automation/member_guard.h"

#include <cstdio>
#include <exception>
#include <new>

#include "automation/error_info.h"

namespace automation {

namespace {

// Sets the description without letting a second failure escape.
Status Describe(Status status, const char* text) noexcept {
  // Storing the text can itself throw on allocation; the description is then cleared rather than
  // left stale.
  try {
    SetErrorInfo(text);
  } catch (...) {
    ClearErrorInfo();
  }
  return status;
}

}  // namespace

Status StatusOfCurrentException() noexcept {
  try {
    // Rethrowing the in-flight exception lets the clauses below sort it by type; with no active
    // exception this calls std::terminate.
    throw;
  } catch (const std::bad_alloc&) {
    const StatusEntry* entry = FindStatus(E_OUTOFMEMORY);
    return Describe(E_OUTOFMEMORY, entry != nullptr ? entry->text : "");
  } catch (const std::exception& e) {
    return Describe(DISP_E_EXCEPTION, e.what());
  } catch (...) {
    return Describe(DISP_E_EXCEPTION, "An object failed with an unknown exception.");
  }
}

Status NullOutArgument(Status status, const char* text) noexcept { return Describe(status, text); }

Status OutOfRange(const char* name, int64_t value, int64_t low, int64_t high) noexcept {
  // snprintf cuts the text at 159 characters; OutOfRange("Gain", 30, -12, 12) gives "Gain 30 is
  // outside -12..12".
  char text[160];
  std::snprintf(text, sizeof text, "%s %lld is outside %lld..%lld", name, static_cast<long long>(value),
                static_cast<long long>(low), static_cast<long long>(high));
  return Describe(E_INVALIDARG, text);
}

}  // namespace automation
