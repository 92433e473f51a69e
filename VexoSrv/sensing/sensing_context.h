#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "VexoSrv/streams/streams_context.h"

namespace vexosrv {

// What jack sensing needs from its owner: the services of the layers below, the
// owner's sensing switches and period, text settings, the dock, the clients'
// event, and the stream objects that play the sense tone.
class SensingContext : public StreamsContext {
 public:
  // The owner's bAutoConfig and bNotify: whether jacks may reconfigure
  // themselves and whether the user hears of what was plugged in.
  virtual bool AutoConfigOn() = 0;
  virtual bool NotifyOn() = 0;
  // The polling period in milliseconds (0 while polling is stopped).
  virtual int32_t PollingPeriod() = 0;
  // Whether the dock is attached, from the BIOS status word.
  virtual bool DockPresent() = 0;
  // The same, telling a failed read (false) apart from an absent dock.
  virtual bool ReadDockPresent(int32_t* present) = 0;
  // The owner's DockType: whether the BIOS reports a dock at all.
  virtual DockType DockKind() = 0;
  // The driver's test-tone request (a plug-in control block for the tone
  // generator): 0, or the driver channel's error number.
  virtual int SendSenseTone(bool on, uint32_t frequencyHz) = 0;
  // A stored text of at most `maxBytes` bytes (a longer one counts as absent);
  // false when there is none.
  virtual bool ReadSettingText(RegistrySelect rs, std::string_view key, std::string_view name, int32_t maxBytes,
                               std::string* text) = 0;
  // JackChange to every subscriber.
  virtual void SendJackChange(int16_t codecIndex, int16_t jackIndex, JackSense device) = 0;
  virtual automation::Ref<IOsc> Osc() = 0;
  virtual automation::Ref<IWaveOut> WaveOut() = 0;
  virtual automation::Ref<IJSOsc> JSOsc() = 0;
};

}  // namespace vexosrv
