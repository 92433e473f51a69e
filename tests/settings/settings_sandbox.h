/*
 * Owns one temporary folder and derives from it the paths of the user, machine and driver
 * databases and of the INI file. Three environment variables are pointed at those paths when the
 * sandbox is built. Locations and MakeStore hand the same paths to a Store, leaving the driver
 * database out on request.
 */
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "settings/store.h"
#include "tests/support/temp_dir.h"

namespace settings::testing {

// A private folder holding every settings file of one test, with the
// environment pointing there so nothing real is read or written.
class SettingsSandbox {
 public:
  // Overwrite flag 1 replaces any value inherited from the outer environment. No destructor is
  // declared, so the variables stay set after the sandbox is gone.
  SettingsSandbox() {
    ::setenv("XDG_CONFIG_HOME", (dir() / "config").c_str(), 1);
    ::setenv("BRIVANOR_MACHINE_DB", machineDb().c_str(), 1);
    ::setenv("VEXOSRV_INI", iniFile().c_str(), 1);
  }
  SettingsSandbox(const SettingsSandbox&) = delete;
  SettingsSandbox& operator=(const SettingsSandbox&) = delete;

  const std::filesystem::path& dir() const { return dir_.path(); }
  std::filesystem::path userDb() const { return dir() / "config" / "brivanor" / "user.db"; }
  std::filesystem::path machineDb() const { return dir() / "etc" / "machine.db"; }
  std::filesystem::path driverDb() const { return dir() / "driver" / "driver.db"; }
  std::filesystem::path iniFile() const { return dir() / "VexoSrv.ini"; }

  Store::Locations Locations(bool withDriver = true) const {
    // driverDatabase starts empty and is filled only when withDriver is true, so MakeStore(false)
    // yields a store with no driver tree.
    Store::Locations l{userDb(), machineDb(), iniFile(), std::nullopt};
    if (withDriver) l.driverDatabase = driverDb();
    return l;
  }
  std::unique_ptr<Store> MakeStore(bool withDriver = true) const {
    return std::make_unique<Store>(Locations(withDriver));
  }

  // Unlike WriteFile, WriteIni creates no folders and opens the file in text mode, writing
  // straight into the sandbox root.
  void WriteIni(const std::string& text) const { std::ofstream(iniFile()) << text; }
  static void WriteFile(const std::filesystem::path& file, const std::string& text) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
  }

 private:
  test_support::TempDir dir_{"settings-test-"};
};

}  // namespace settings::testing
