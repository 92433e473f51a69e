#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "automation/client/remote_object.h"
#include "automation/dispatch_object.h"
#include "automation/ref.h"
#include "automation/variant.h"

namespace automation::client {

// A subscription to a server event source: subscribes to the signals first, then
// advises the source (IConnectionPoint.Advise), and unadvises when it goes. Events
// arrive while the client's thread processes events (its Qt loop, or
// Connection::ProcessEvents).
class EventSink {
 public:
  using Callback =
      std::function<void(std::string_view event, const std::vector<Variant>& values)>;

  // Each event of `eventsInterface` ("_IVexoSrvCPEvents") goes to `callback`.
  // nullptr on failure, with *status and *description telling why.
  static std::unique_ptr<EventSink> Advise(Ref<RemoteObject> source,
                                           std::string_view eventsInterface, Callback callback,
                                           Status* status = nullptr,
                                           std::string* description = nullptr);

  // Each event calls the matching member of `target`, an in-process implementation of
  // the events interface, through the interface's dispatch table.
  static std::unique_ptr<EventSink> Advise(Ref<RemoteObject> source,
                                           std::string_view eventsInterface, Ref<IDispatch> target,
                                           Status* status = nullptr,
                                           std::string* description = nullptr);

  ~EventSink();
  EventSink(const EventSink&) = delete;
  EventSink& operator=(const EventSink&) = delete;

  uint32_t cookie() const { return cookie_; }
  const Ref<RemoteObject>& source() const { return source_; }

  // Unsubscribes now; later calls (and the destructor) do nothing.
  Status Unadvise();

 private:
  EventSink(Ref<RemoteObject> source, Ref<RemoteObject> point);

  Ref<RemoteObject> source_;
  Ref<RemoteObject> point_;  // the same object seen as IConnectionPoint
  int subscription_ = -1;
  uint32_t cookie_ = 0;
  bool advised_ = false;
};

}  // namespace automation::client
