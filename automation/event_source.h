#pragma once

#include <cstdint>

#include "automation/dispatch_object.h"
#include "automation/status.h"

namespace automation {

// An object that clients subscribe to for events. The wire form of subscribing
// (IConnectionPoint.Advise() with the caller as subscriber) cannot carry the sink, so
// the transport builds a sink for the caller and hands it in here.
class IEventSource {
 public:
  // Holds one reference to `sink` and returns its cookie; CONNECT_E_CANNOTCONNECT when
  // the sink does not implement the events interface, CONNECT_E_ADVISELIMIT when the
  // list cannot grow.
  virtual Status AdviseSink(IDispatch* sink, uint32_t* cookie) = 0;
  // CONNECT_E_NOCONNECTION for cookie 0 or one beyond the list.
  virtual Status UnadviseSink(uint32_t cookie) = 0;

 protected:
  ~IEventSource() = default;
};

}  // namespace automation
