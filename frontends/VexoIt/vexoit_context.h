#pragma once

#include "frontends/common/message_boxes.h"
#include "frontends/common/program_folder.h"
#include "frontends/common/server_link.h"

namespace frontend {
class Screenshots;
}

namespace vexoit {

// What the control panel gets from the program that runs it.
struct VexoItContext {
  frontend::ServerLink& server;
  frontend::ProgramFolder folder;
  frontend::MessageBoxes& boxes;
  frontend::Screenshots* screenshots = nullptr;
  // Attach-or-create is tried once: without a server the panel runs in demo mode.
  frontend::ServerLink::Retry retry{1, std::chrono::milliseconds(0)};
};

}  // namespace vexoit
