// alsa-lib writes its own error messages to standard error (a machine without a
// sound card gets a dozen lines per open). The back end reports every failure
// by its return value, so the library's messages are dropped.
#pragma once

namespace audio {

// Installs the library's quiet error handler once per process; safe to call
// before every use of alsa-lib.
void QuietAlsaLibrary();

}  // namespace audio
