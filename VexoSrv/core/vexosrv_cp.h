#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "VexoSrv/VexoSrv_interfaces.h"
#include "automation/event_source.h"
#include "automation/object.h"
#include "automation/ref.h"

namespace vexosrv {

// The event source: one connection point for _IVexoSrvCPEvents. Subscribers sit in
// a list whose first entry needs no allocation; a second subscriber grows it to 4
// entries, and it doubles whenever it is full. Freed entries are reused, and a
// subscriber's cookie is its position + 1, so cookies stay small and stable.
//
// Delivery calls every subscriber in list order on the calling thread. A sink may
// subscribe or unsubscribe (itself or others) while it is being called: the loop
// reads each entry by position and holds the sink for the length of its call.
class VexoSrvCP final : public automation::Object<IVexoSrvCP>, public automation::IEventSource {
 public:
  VexoSrvCP() = default;
  ~VexoSrvCP() override;

  // automation::IEventSource
  automation::Status AdviseSink(automation::IDispatch* sink, uint32_t* cookie) override;
  automation::Status UnadviseSink(uint32_t cookie) override;

  // The list's current length (0, 1, 4, 8, ...) and the number of live subscribers.
  size_t ListSize() const { return size_; }
  size_t SubscriberCount() const;

 protected:
  // IVexoSrvCP
  automation::Status do_SendJackChange(int16_t CodecIndex, int16_t JackIndex, JackSense NewDev) override;
  automation::Status do_SendTraceMessage(const std::string& pbstrMessage) override;
  automation::Status do_SendSettingsChanged(int32_t Flags) override;
  automation::Status do_SendTerminated(eTerminated eReason) override;
  automation::Status do_SendSignalAlert(eAlertType Type, int32_t SubType, int32_t Flags,
                                        const std::string& pbstrText) override;

 private:
  using Sink = automation::Ref<_IVexoSrvCPEvents>;

  Sink* Entry(size_t position);
  template <class Call>
  void Deliver(Call&& call);

  Sink single_;                      // the entry while the list holds one
  std::unique_ptr<Sink[]> entries_;  // the list once it has grown
  size_t size_ = 0;
};

}  // namespace vexosrv
