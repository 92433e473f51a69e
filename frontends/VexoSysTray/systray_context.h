#pragma once

#include "frontends/common/message_boxes.h"
#include "frontends/common/program_folder.h"
#include "frontends/common/server_link.h"

namespace frontend {
class Screenshots;
}

namespace systray {

// The sibling programs, as they are named in the program folder.
inline constexpr char kControlPanel[] = "VexoIt";
inline constexpr char kSpeakerWizard[] = "SpkWiz";
inline constexpr char kPassthroughService[] = "brvservice";

// What the tray notifier gets from the program that runs it.
struct SysTrayContext {
  frontend::ServerLink& server;
  frontend::ProgramFolder folder;
  frontend::MessageBoxes& boxes;
  frontend::Screenshots* screenshots = nullptr;
  frontend::ServerLink::Retry retry{};
};

}  // namespace systray
