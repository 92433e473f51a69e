// How the entry point makes each class of the library, on the process's context.
#pragma once

#include <span>

#include "automation/inproc/inproc_module.h"

namespace vexoctrl {

std::span<const automation::inproc::ClassMaker> ClassMakers();

}  // namespace vexoctrl
