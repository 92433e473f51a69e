#include "VexoSrv/sensing/sense_tone.h"

#include "VexoSrv/streams/osc.h"
#include "VexoSrv/streams/wave_out.h"
#include "automation/error_info.h"

namespace vexosrv {

using automation::E_UNEXPECTED;
using automation::Ref;
using automation::S_OK;
using automation::Status;

namespace {

// The status of a failed step with the step's description, or success.
Status Step(Status s, const char* failure) { return automation::Failed(s) ? automation::Error(s, failure) : S_OK; }

// The owner's own oscillator feeding its own wave output. Only the stream
// objects can be joined; anything else standing in for them cannot.
Status Connect(IOsc& osc, IWaveOut& output) {
  auto* source = dynamic_cast<Osc*>(&osc);
  auto* sink = dynamic_cast<WaveOut*>(&output);
  if (source == nullptr || sink == nullptr) return E_UNEXPECTED;
  source->ConnectTo(*sink);
  return S_OK;
}

}  // namespace

Status StartSenseTone(SensingContext& context) {
  Ref<IJSOsc> jsOsc = context.JSOsc();
  // Without a sense oscillator nothing is started; that is a failure, not a
  // quiet success.
  if (!jsOsc) return automation::Error(E_UNEXPECTED, "JackSenseMgr: Error accessing JSOsc object");
  (void)jsOsc->Start();  // always succeeds; the tone request's failure is the driver's

  Ref<IOsc> osc = context.Osc();
  if (!osc) return automation::Error(E_UNEXPECTED, "JackSenseMgr: Error accessing Osc object");
  Ref<IWaveOut> output = context.WaveOut();
  if (!output) return automation::Error(E_UNEXPECTED, "JackSenseMgr: Error accessing Wave object");

  struct Action {
    Status (*run)(IOsc&, IWaveOut&);
    const char* failure;
  };
  static constexpr Action kSteps[] = {
      {[](IOsc&, IWaveOut& w) { return w.Stop(); }, "JackSenseMgr: Error stopping Wave object"},
      {[](IOsc&, IWaveOut& w) { return w.put_BitsPerSample(16); }, "JackSenseMgr: Error setting wave bps"},
      {[](IOsc&, IWaveOut& w) { return w.put_NumChannels(2); }, "JackSenseMgr: Error setting wave #channels"},
      {[](IOsc&, IWaveOut& w) { return w.put_SampleRate(48000.0F); }, "JackSenseMgr: Error setting sample rate"},
      {[](IOsc& o, IWaveOut&) { return o.put_WaveForm(SineWaveform); }, "JackSenseMgr: Error setting waveform"},
      {[](IOsc& o, IWaveOut&) { return o.put_Amplitude(-60.0F); }, "JackSenseMgr: Error setting wave amplitude"},
      {[](IOsc& o, IWaveOut&) { return o.put_Frequency(20000.0F); }, "JackSenseMgr: Error setting osc frequency"},
      {[](IOsc& o, IWaveOut&) { return o.put_Pan(50.0F); }, "JackSenseMgr: Error setting osc pan"},
      {&Connect, "JackSenseMgr: Error connecting osc to wave"},
      {[](IOsc&, IWaveOut& w) { return w.Start(); }, "JackSenseMgr: Error starting wave"},
  };
  for (const Action& step : kSteps) {
    if (const Status s = Step(step.run(*osc, *output), step.failure); automation::Failed(s)) return s;
  }
  return S_OK;
}

Status StopSenseTone(SensingContext& context) {
  if (Ref<IJSOsc> jsOsc = context.JSOsc()) (void)jsOsc->Stop();
  Ref<IWaveOut> output = context.WaveOut();
  if (!output) return automation::Error(E_UNEXPECTED, "JackSenseMgr: Error accessing Wave object");
  return output->Stop();
}

}  // namespace vexosrv
