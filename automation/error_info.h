#pragma once

#include <string>

#include "automation/status.h"

namespace automation {

// The description text that travels with a failure. It is per thread: a member sets
// it just before returning its failure status, and the caller (the D-Bus edge, a
// test) takes it right after the call.
void SetErrorInfo(std::string text);
void ClearErrorInfo();
// Returns the current text and clears it ("" when none is set).
std::string TakeErrorInfo();

// Sets the text and returns `s`: `return automation::Error(E_INVALIDARG, "...");`
Status Error(Status s, std::string text);

}  // namespace automation
