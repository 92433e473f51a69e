#pragma once

#include <cstdint>

namespace automation {

// One row of a library's generated status table.
struct StatusEntry {
  const char* name;  // "E_INVALIDARG"
  int32_t value;
  const char* text;  // the default description, "" for none
};

}  // namespace automation
