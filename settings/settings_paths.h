#pragma once

#include <filesystem>

namespace settings {

// Where the settings files live, from the environment:
//   per-user tree   $XDG_CONFIG_HOME/brivanor/user.db (default ~/.config)
//   machine tree    $BRIVANOR_MACHINE_DB, else /etc/brivanor/machine.db
//   override file   $VEXOSRV_INI, else /etc/VexoSrv.ini
// The driver tree is named by the driver device, so callers pass it in.
struct SettingsPaths {
  std::filesystem::path userDatabase;
  std::filesystem::path machineDatabase;
  std::filesystem::path overrideFile;

  static SettingsPaths FromEnvironment();
  static std::filesystem::path UserDatabase();
  static std::filesystem::path MachineDatabase();
  static std::filesystem::path OverrideFile();
};

}  // namespace settings
