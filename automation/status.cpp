/*
 * Names a status from its generated table entry, or formats it as hexadecimal when none matches.
 */
#include "automation/status.h"

#include <cstdio>

namespace automation {

std::string_view StatusName(Status s) {
  if (const StatusEntry* entry = FindStatus(s)) return entry->name;
  thread_local char buffer[16];
  std::snprintf(buffer, sizeof buffer, "0x%08X", static_cast<unsigned>(s));
  return buffer;
}

}  // namespace automation
