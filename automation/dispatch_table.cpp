/*
 * Finds a member by wire name with a linear scan: the first match, or null.
 */
#include "automation/dispatch_table.h"

namespace automation {

const DispatchMember* DispatchTable::Find(std::string_view wireName) const {
  for (const DispatchMember& m : members) {
    if (m.wireName == wireName) return &m;
  }
  return nullptr;
}

}  // namespace automation
