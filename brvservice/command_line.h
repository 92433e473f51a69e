// What the first argument asks for. Only it is looked at, exactly and in its letter
// case; any other text starting with "-" or "/" is a message for the running
// service.
#pragma once

#include <string_view>

namespace brvservice {

enum class Command { kServiceMode, kUsage, kStart, kStop, kInstall, kRemove, kDebug, kClient };

Command CommandFor(int argc, const char* const* argv);

// A newline, then one line per switch.
extern const char* const kUsageText;

}  // namespace brvservice
