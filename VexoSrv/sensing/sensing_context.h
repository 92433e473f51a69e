#pragma once

#include <cstdint>

#include "VexoSrv/streams/streams_context.h"

namespace vexosrv {

// What jack sensing needs from its owner: the services of the layers below, the
// clients' event, and the stream objects that play the sense tone.
class SensingContext : public StreamsContext {
 public:
  // JackChange to every subscriber.
  virtual void SendJackChange(int16_t codecIndex, int16_t jackIndex, JackSense device) = 0;
  virtual automation::Ref<IOsc> Osc() = 0;
  virtual automation::Ref<IWaveOut> WaveOut() = 0;
  virtual automation::Ref<IJSOsc> JSOsc() = 0;
};

}  // namespace vexosrv
