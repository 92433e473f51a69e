#pragma once

#include <cstdint>
#include <memory>

#include "VexoSrv/VexoSrv_interfaces.h"
#include "VexoSrv/hardware/hardware_context.h"
#include "automation/object.h"

namespace vexosrv {

// One physical codec pin inside a pin group (channel 0 on the tip, 1 on the
// ring), with the codec's per-channel buffer delay.
class Channel final : public automation::Object<IChannel> {
 public:
  explicit Channel(std::shared_ptr<HardwareContext> context) : context_(std::move(context)) {}

  int16_t channelIndex() const { return index_; }
  int16_t hwPinNumber() const { return hwPinNumber_; }

 protected:
  // --- IChannel ---
  automation::Status do_DebugDump() override;
  automation::Status do_get_ParentCodecIndex(int16_t* value) override;
  automation::Status do_get_ParentPinIndex(int16_t* value) override;
  automation::Status do_get_BufferDelays(int16_t* value) override;
  automation::Status do_put_BufferDelays(int16_t value) override;
  automation::Status do_get_ChannelIndex(int16_t* value) override;
  automation::Status do_Init(int16_t Index, int16_t HwPinNumber, int16_t ParentPinIndex,
                             int16_t ParentCodecIndex) override;
  automation::Status do_get_HwPinNumber(int16_t* value) override;

 private:
  // Points the codec's function select at this channel.
  automation::Status SelectChannel();

  std::shared_ptr<HardwareContext> context_;
  int16_t index_ = 0;
  int16_t parentCodec_ = 0;
  int16_t parentPin_ = 0;
  int16_t hwPinNumber_ = 0;
};

}  // namespace vexosrv
