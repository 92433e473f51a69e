/*
 * Gives each WaveOut the context's sound service, or, when there is no context or no service, a
 * backend made under the name "none".
 */
#include "VexoSrv/streams/wave_out.h"

#include "audio/wave_out_backend.h"

namespace vexosrv {

namespace {

std::shared_ptr<audio::WaveOutBackend> BackendOf(const std::shared_ptr<StreamsContext>& context) {
  std::shared_ptr<audio::WaveOutBackend> backend = context ? context->AudioBackend() : nullptr;
  return backend ? backend : audio::MakeWaveOutBackend("none");
}

}  // namespace

WaveOut::WaveOut(const std::shared_ptr<StreamsContext>& context) : output_(BackendOf(context)) {}

}  // namespace vexosrv
