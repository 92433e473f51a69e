// The card plug-ins' one option: the simulator's socket.
#pragma once

#include <alsa/asoundlib.h>

#include <string>

namespace brivanor_card {

// Reads `socket "PATH"` from a plug-in's configuration (comment, type and hint
// are ALSA's own); 0, or -EINVAL with ALSA told what is wrong. `what` names
// the socket in that message.
int ReadSocketOption(snd_config_t* conf, const char* what, std::string* path);

}  // namespace brivanor_card
