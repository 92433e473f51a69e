#include "kreq/process_context.h"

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
    return {paths.userDatabase, paths.machineDatabase, paths.overrideFile, std::nullopt};
  }
  void Pause(std::chrono::milliseconds duration) override { std::this_thread::sleep_for(duration); }
  int PlayWakeUpSilence() override {
    const std::shared_ptr<audio::WaveOutBackend> backend = audio::WaveOutBackendFromEnvironment();
    if (!backend) return -2;  // ENOENT: no back end of that name
    return audio::PlayWakeUpSilence(*backend);
  }
};

}  // namespace

std::shared_ptr<KreqContext> MakeProcessContext() { return std::make_shared<ProcessContext>(); }

}  // namespace kreq
