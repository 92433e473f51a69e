#include "VexoSrv/streams/osc.h"

namespace vexosrv {

void Osc::ConnectTo(WaveOut& output) {
  automation::Ref<WaveOut> previous = output_;  // let go only once the link has moved on
  output_ = automation::Ref<WaveOut>(&output);
  audio::Connect(oscillator_, output.output());
}

}  // namespace vexosrv
