// The text that follows a console line ending in "- ": the system's message for
// an error and its code, "Permission denied (0xd)".
#pragma once

#include <string>
#include <string_view>

namespace brvservice {

// An error as the service manager or the system reported it: an errno value and
// the message that came with it (empty: the system's own text for the code).
struct SystemError {
  int code = 0;
  std::string message;
};

// "%s (0x%x)" of the message and the code; empty when the two do not fit the
// 256-character buffer with 14 to spare.
std::string ErrorText(const SystemError& error);

}  // namespace brvservice
