#pragma once

#include <filesystem>

#include "frontends/common/message_boxes.h"
#include "frontends/common/program_folder.h"

namespace vexoeq {

// What the equalizer window gets from the program that runs it.
struct VexoEqContext {
  // Where libkreq.so and the skins' pictures are: the program folder.
  frontend::ProgramFolder folder;
  frontend::MessageBoxes& boxes;
  // The library's plain name ("kreq"); tests name one that is not there.
  const char* library = "kreq";
};

}  // namespace vexoeq
