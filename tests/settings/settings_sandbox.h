#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "settings/store.h"

namespace settings::testing {

// A private folder holding every settings file of one test, with the
// environment pointing there so nothing real is read or written.
class SettingsSandbox {
 public:
  SettingsSandbox() {
    std::string pattern = (std::filesystem::temp_directory_path() / "settings-test-XXXXXX").string();
    dir_ = ::mkdtemp(pattern.data());
    ::setenv("XDG_CONFIG_HOME", (dir_ / "config").c_str(), 1);
    ::setenv("BRIVANOR_MACHINE_DB", machineDb().c_str(), 1);
    ::setenv("VEXOSRV_INI", iniFile().c_str(), 1);
  }
  ~SettingsSandbox() {
    std::error_code ec;
    std::filesystem::permissions(dir_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(dir_, ec);
  }
  SettingsSandbox(const SettingsSandbox&) = delete;
  SettingsSandbox& operator=(const SettingsSandbox&) = delete;

  const std::filesystem::path& dir() const { return dir_; }
  std::filesystem::path userDb() const { return dir_ / "config" / "brivanor" / "user.db"; }
  std::filesystem::path machineDb() const { return dir_ / "etc" / "machine.db"; }
  std::filesystem::path driverDb() const { return dir_ / "driver" / "driver.db"; }
  std::filesystem::path iniFile() const { return dir_ / "VexoSrv.ini"; }

  Store::Locations Locations(bool withDriver = true) const {
    Store::Locations l{userDb(), machineDb(), iniFile(), std::nullopt};
    if (withDriver) l.driverDatabase = driverDb();
    return l;
  }
  std::unique_ptr<Store> MakeStore(bool withDriver = true) const {
    return std::make_unique<Store>(Locations(withDriver));
  }

  void WriteIni(const std::string& text) const { std::ofstream(iniFile()) << text; }
  static void WriteFile(const std::filesystem::path& file, const std::string& text) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
  }

 private:
  std::filesystem::path dir_;
};

}  // namespace settings::testing
