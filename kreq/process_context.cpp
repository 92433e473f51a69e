/*
 * Provides the KreqContext of a real process, reachable only through MakeProcessContext because
 * ProcessContext lives in an anonymous namespace. Each MakeDriver call returns a new driver
 * object. Settings locations and the sound back end come from the environment, Pause really
 * sleeps, and the program and autostart folders are worked out from the loaded library and the XDG
 * variables.
 */
#include "kreq/process_context.h"

#include <dlfcn.h>

#include <cstdlib>
#include <thread>

#include "audio/wake_up_silence.h"
#include "audio/wave_out_backend.h"
#include "driver/interface_brivanor_driver.h"

namespace kreq {

namespace {

class ProcessContext final : public KreqContext {
 public:
  std::unique_ptr<driver::CInterfaceBrivanorDriver> MakeDriver() override {
    return std::make_unique<driver::CInterfaceBrivanorDriver>();
  }
  settings::Store::Locations SettingsLocations() override {
    const settings::SettingsPaths paths = settings::SettingsPaths::FromEnvironment();
    // Only three locations come from the environment; the fourth is always left empty.
    return {paths.userDatabase, paths.machineDatabase, paths.overrideFile, std::nullopt};
  }
  void Pause(std::chrono::milliseconds duration) override { std::this_thread::sleep_for(duration); }
  int PlayWakeUpSilence() override {
    const std::shared_ptr<audio::WaveOutBackend> backend = audio::WaveOutBackendFromEnvironment();
    if (!backend) return -2;  // ENOENT: no back end of that name
    return audio::PlayWakeUpSilence(*backend);
  }
  std::filesystem::path ProgramFolder() override {
    // This function's own file: the library, wherever the program loaded it from.
    Dl_info info{};
    // dladdr returns 0 when the address is in no loaded object; either failure yields an empty
    // path.
    if (::dladdr(reinterpret_cast<const void*>(&MakeProcessContext), &info) == 0 || info.dli_fname == nullptr) return {};
    std::error_code error;
    // canonical resolves relative parts and symlinks, so the parent is the real folder; any error
    // also yields an empty path.
    const std::filesystem::path file = std::filesystem::canonical(info.dli_fname, error);
    return error ? std::filesystem::path() : file.parent_path();
  }
  std::filesystem::path AutostartFolder() override {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    // A relative XDG_CONFIG_HOME is ignored, so XDG_CONFIG_HOME=cfg with HOME=/home/u gives
    // /home/u/.config/autostart.
    if (config != nullptr && config[0] == '/') return std::filesystem::path(config) / "autostart";
    const char* home = std::getenv("HOME");
    if (home == nullptr || home[0] != '/') return {};
    return std::filesystem::path(home) / ".config" / "autostart";
  }
};

}  // namespace

std::shared_ptr<KreqContext> MakeProcessContext() { return std::make_shared<ProcessContext>(); }

}  // namespace kreq
