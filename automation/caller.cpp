/*
 * Keeps the current caller in a thread-local string. Each CallerScope swaps its name in and puts
 * the earlier one back when destroyed, so scopes nest.
 */
#include "automation/caller.h"

#include <utility>

namespace automation {

namespace {
thread_local std::string t_caller;
}

std::string_view CurrentCaller() { return t_caller; }

CallerScope::CallerScope(std::string caller) : previous_(std::exchange(t_caller, std::move(caller))) {}

CallerScope::~CallerScope() { t_caller = std::move(previous_); }

}  // namespace automation
