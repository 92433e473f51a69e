// The ALSA configuration that makes the running simulator a sound card:
// PCM "brivanor" (through a plug, so any format and rate a client asks for
// is converted), control device "brivanor", both also the defaults. It
// starts by including ALSA's own configuration, as a file named by
// ALSA_CONFIG_PATH must.
#pragma once

#include <string>

namespace kdrv22a_sim {

struct CardPaths {
  std::string pluginDir;      // where libasound_module_{pcm,ctl}_brivanor.so are
  std::string streamSocket;   // DIR.pcm
  std::string controlSocket;  // DIR.ctl
};

std::string CardAlsaConfiguration(const CardPaths& paths);
// The plug-ins beside the running program (its folder's alsa-lib/).
std::string PluginDirBesideProgram();
// The configuration's text as an ALSA string: quotes and backslashes escaped.
std::string AlsaQuoted(const std::string& text);

}  // namespace kdrv22a_sim
