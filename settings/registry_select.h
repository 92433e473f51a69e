#pragma once

#include <cstdint>

namespace settings {

// Which trees a store call reads or writes; callers pass any number and values
// outside 0..4 select no tree.
enum RegistrySelector : int32_t {
  kSelectDriver = 0,           // the driver tree
  kSelectUser = 1,             // the per-user tree
  kSelectUserThenDriver = 2,   // per-user first, then the driver tree
  kSelectMachine = 3,          // the machine tree
  kSelectUserThenMachine = 4,  // per-user first, then the machine tree
};

}  // namespace settings
