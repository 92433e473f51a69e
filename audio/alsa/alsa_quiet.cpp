/*
 * Installs, once per process, an alsa-lib error handler that discards every message it is given.
 */
#include "audio/alsa/alsa_quiet.h"

#include <alsa/asoundlib.h>

#include <mutex>

namespace audio {

namespace {

void DropMessage(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

void QuietAlsaLibrary() {
  static std::once_flag once;
  std::call_once(once, [] { snd_lib_error_set_handler(&DropMessage); });
}

}  // namespace audio
