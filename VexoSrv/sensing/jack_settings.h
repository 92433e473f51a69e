#pragma once

#include <cstdint>
#include <string>

namespace vexosrv {

// One number a settings save writes to a jack's key.
struct JackSettingWrite {
  std::string name;
  int32_t value;
  // The user's tree whatever tree the save writes: the jack's configuration is
  // always the user's choice.
  bool userTree = false;
};

// "JackSense2\Jack" followed by number + 1, below the product key.
std::string JackKeyName(int number);

}  // namespace vexosrv
