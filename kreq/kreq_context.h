// What kreq's objects need from the program that loads them: a driver channel of
// their own, where the settings trees live, the pause before an equalizer write
// and the wake-up silence. The entry point hands every object the process's
// context (process_context.h); tests hand their own.
#pragma once

#include <chrono>
#include <filesystem>
#include <memory>

#include "settings/store.h"

namespace driver {
class CInterfaceBrivanorDriver;
}

namespace kreq {

class KreqContext {
 public:
  virtual ~KreqContext() = default;

  // A new driver channel; its device discovery runs as it is made.
  virtual std::unique_ptr<driver::CInterfaceBrivanorDriver> MakeDriver() = 0;
  // The settings trees' files; each object opens a store of its own on them.
  virtual settings::Store::Locations SettingsLocations() = 0;
  // Waits before an equalizer write (the driver needs the gap).
  virtual void Pause(std::chrono::milliseconds duration) = 0;
  // Plays the short silence that wakes a sleeping output; 0 or a negative errno.
  virtual int PlayWakeUpSilence() = 0;
  // The folder the library was loaded from, where the suite's programs are.
  virtual std::filesystem::path ProgramFolder() = 0;
  // Where the user's log-on programs are listed ($XDG_CONFIG_HOME/autostart).
  virtual std::filesystem::path AutostartFolder() = 0;
};

}  // namespace kreq
