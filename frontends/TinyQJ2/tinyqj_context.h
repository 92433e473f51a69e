#pragma once

#include "frontends/common/message_boxes.h"
#include "frontends/common/server_link.h"

namespace frontend {
class Screenshots;
}

namespace tinyqj {

// What the jack-sharing dialog gets from the program that runs it.
struct TinyQJContext {
  frontend::ServerLink& server;
  frontend::MessageBoxes& boxes;
  frontend::Screenshots* screenshots = nullptr;
  frontend::ServerLink::Retry retry{};
};

}  // namespace tinyqj
