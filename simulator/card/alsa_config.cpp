/*
 * Builds the ALSA configuration text that names the brivanor PCM and control plug-in libraries and
 * the simulator's stream and control sockets, passing every inserted path through AlsaQuoted
 * first.
 */
#include "simulator/card/alsa_config.h"

#include <unistd.h>

#include <filesystem>

namespace kdrv22a_sim {

std::string AlsaQuoted(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    // Only backslash and double quote get a backslash in front: a"b becomes "a\"b".
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

std::string PluginDirBesideProgram() {
  std::error_code error;
  // Resolves the running program through the Linux /proc/self/exe link; if that read fails the
  // result is the relative path "alsa-lib".
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::string("alsa-lib") : (self.parent_path() / "alsa-lib").string();
}

std::string CardAlsaConfiguration(const CardPaths& paths) {
  const std::string pcmLib = AlsaQuoted(paths.pluginDir + "/libasound_module_pcm_brivanor.so");
  const std::string ctlLib = AlsaQuoted(paths.pluginDir + "/libasound_module_ctl_brivanor.so");
  const std::string stream = AlsaQuoted(paths.streamSocket);
  const std::string control = AlsaQuoted(paths.controlSocket);
  // pcm.brivanor_hw talks to the stream socket directly; pcm.brivanor and the default PCM wrap it
  // in a plug. The default control device uses the same socket as ctl.brivanor, so clients that
  // name no device still reach the simulator.
  return "# The simulated codec as a sound card (kdrv22a-sim alsa-config).\n"
         "# Use it with ALSA_CONFIG_PATH=THIS_FILE; it includes ALSA's own configuration.\n"
         "</usr/share/alsa/alsa.conf>\n"
         "pcm_type.brivanor { lib " + pcmLib + " }\n"
         "ctl_type.brivanor { lib " + ctlLib + " }\n"
         "pcm.brivanor_hw { type brivanor socket " + stream + " }\n"
         "pcm.brivanor {\n"
         "  type plug\n"
         "  slave.pcm \"brivanor_hw\"\n"
         "  hint { show on description \"Brivanor simulated codec\" }\n"
         "}\n"
         "ctl.brivanor {\n"
         "  type brivanor\n"
         "  socket " + control + "\n"
         "  hint { show on description \"Brivanor simulated codec\" }\n"
         "}\n"
         "pcm.!default { type plug slave.pcm \"brivanor_hw\" }\n"
         "ctl.!default { type brivanor socket " + control + " }\n";
}

}  // namespace kdrv22a_sim
