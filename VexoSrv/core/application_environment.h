#pragma once

#include <chrono>
#include <functional>
#include <memory>

#include "VexoSrv/core/child_factory.h"
#include "audio/system_mixer.h"
#include "audio/wave_out_backend.h"
#include "VexoSrv/core/engine_log.h"
#include "driver/driver_software_key.h"
#include "driver/interface_brivanor_driver.h"
#include "settings/store.h"

namespace vexosrv {

class PollingTimer;

// What an Application is built on. Every member may be left empty for the
// process's defaults: the driver found in the device directory, the settings
// files named by the environment, no polling timer, the driver software key
// found in the device directory, the regular children, no log, the sound
// output that BRIVANOR_AUDIO_BACKEND names, ALSA's mixer, and a pause that sleeps.
struct ApplicationEnvironment {
  std::unique_ptr<driver::CInterfaceBrivanorDriver> driver;
  std::shared_ptr<settings::Store> store;
  PollingTimer* timer = nullptr;  // not owned; outlives the Application
  std::function<driver::DriverSoftwareKey()> findDriverKey;
  std::shared_ptr<ChildFactory> children;
  EngineLog* log = nullptr;  // not owned; outlives the Application
  std::shared_ptr<audio::WaveOutBackend> audio;
  // How the engine waits the short gaps the driver needs between some requests.
  std::function<void(std::chrono::milliseconds)> pause;
  std::shared_ptr<audio::SystemMixer> mixer;
};

}  // namespace vexosrv
