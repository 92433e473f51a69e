// The context of a program that loaded libkreq.so: the device directory's driver,
// the settings files of the environment, real sleeps and the sound output the
// environment names.
#pragma once

#include <memory>

#include "kreq/kreq_context.h"

namespace kreq {

std::shared_ptr<KreqContext> MakeProcessContext();

}  // namespace kreq
