#pragma once

#include <chrono>
#include <memory>

#include "frontends/common/program_folder.h"
#include "frontends/common/server_link.h"

namespace audio {
class SystemMixer;
class WaveOutBackend;
}  // namespace audio

namespace frontend {
class Screenshots;
}

namespace spkwiz {

class Popups;

// What the wizard gets from the program that runs it.
struct SpkWizContext {
  frontend::ServerLink& server;
  frontend::ProgramFolder folder;
  Popups& popups;
  std::shared_ptr<audio::WaveOutBackend> audio;  // where the sounds play
  std::shared_ptr<audio::SystemMixer> mixer;     // whose master volume the bar moves
  frontend::Screenshots* screenshots = nullptr;
  frontend::ServerLink::Retry retry{};
};

}  // namespace spkwiz
