// The sense tone: the sense oscillator's tone request together with an
// inaudible tone through the owner's oscillator and wave output, which the
// sense manager starts before it measures and stops when it is done.
#pragma once

#include "VexoSrv/sensing/sensing_context.h"
#include "automation/status.h"

namespace vexosrv {

// Starts the owner's sense oscillator, then sets up the wave output and the
// oscillator for a -60 dB 20 kHz sine at 48 kHz, connects them and starts the
// output. The first step that fails ends the start with its status and a
// description naming it; the sense oscillator stays started, so its time runs
// and sensing goes on without the wave output's tone.
automation::Status StartSenseTone(SensingContext& context);

// Stops the sense oscillator and then the wave output; the status is the wave
// output's.
automation::Status StopSenseTone(SensingContext& context);

}  // namespace vexosrv
