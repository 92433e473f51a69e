/*
 * Walks the entries of a plug-in's ALSA configuration node and copies the string of a socket entry
 * into *path. Any key other than socket, comment, type or hint ends the walk with -EINVAL,
 * reported through SNDERR.
 */
#include "simulator/card/plugins/plugin_config.h"

#include <cerrno>
#include <cstring>

namespace brivanor_card {

int ReadSocketOption(snd_config_t* conf, const char* what, std::string* path) {
  snd_config_iterator_t i, next;
  snd_config_for_each(i, next, conf) {
    snd_config_t* entry = snd_config_iterator_entry(i);
    const char* id = nullptr;
    if (snd_config_get_id(entry, &id) < 0) continue;
    if (std::strcmp(id, "comment") == 0 || std::strcmp(id, "type") == 0 || std::strcmp(id, "hint") == 0) continue;
    if (std::strcmp(id, "socket") == 0) {
      const char* value = nullptr;
      // A socket value that is not a string fails here without an SNDERR message.
      if (snd_config_get_string(entry, &value) < 0) return -EINVAL;
      *path = value;
      continue;
    }
    SNDERR("Unknown field %s", id);
    return -EINVAL;
  }
  if (path->empty()) {
    SNDERR("no socket: the simulator's %s (kdrv22a-sim alsa-config writes it)", what);
    return -EINVAL;
  }
  return 0;
}

}  // namespace brivanor_card
