/*
 * Sets up and tears down a client's subscription to a server event source. Advise first subscribes
 * the transport to the signals of the events interface, filtered to the source's path. It then
 * calls Advise on the same object viewed as IConnectionPoint and keeps the returned cookie.
 * Unadvise reverses both steps, and the destructor calls it. The second Advise overload turns an
 * in-process IDispatch target into a callback that finds each event in the interface's dispatch
 * table.
 */
#include "automation/client/event_sink.h"

#include <utility>

#include "automation/automation_dispatch.h"
#include "automation/automation_interfaces.h"

namespace automation::client {

namespace {

// Either out-pointer may be null; each is written only when given.
void Report(Status* status, std::string* description, Status s, std::string text) {
  if (status != nullptr) *status = s;
  if (description != nullptr) *description = std::move(text);
}

}  // namespace

EventSink::EventSink(Ref<RemoteObject> source, Ref<RemoteObject> point)
    : source_(std::move(source)), point_(std::move(point)) {}

std::unique_ptr<EventSink> EventSink::Advise(Ref<RemoteObject> source,
                                             std::string_view eventsInterface, Callback callback,
                                             Status* status, std::string* description) {
  if (!source || source->IsNull()) {
    Report(status, description, E_POINTER, "There is no event source to subscribe to.");
    return nullptr;
  }
  const std::shared_ptr<Transport>& transport = source->transport();
  const DispatchTable* events = transport->library().FindTable(eventsInterface);
  if (events == nullptr) {
    Report(status, description, CONNECT_E_CANNOTCONNECT,
           "Unknown events interface " + std::string(eventsInterface) + ".");
    return nullptr;
  }
  // The point is a second view of the same server object; it holds no reference of
  // its own.
  Ref<RemoteObject> point =
      RemoteObject::Make(transport, source->path(), std::string(IConnectionPoint::kInterfaceName), /*owned=*/false);
  std::unique_ptr<EventSink> sink(new EventSink(source, point));

  // Signals are subscribed before advising so the first event cannot slip past.
  const std::string path = source->path();
  sink->subscription_ = transport->Subscribe(
      *events, [path, callback = std::move(callback)](std::string_view from,
                                                      std::string_view event,
                                                      std::vector<Variant> values) {
        // The transport passes every signal of the interface that the server sends to this client;
        // only those sent from this source's path reach the callback.
        if (from == path) callback(event, values);
      });
  // The sink is destroyed on return; with subscription_ still -1 and advised_ false, its
  // destructor does nothing.
  if (sink->subscription_ < 0) {
    Report(status, description, CONNECT_E_CANNOTCONNECT,
           "The events of " + std::string(eventsInterface) + " cannot be received.");
    return nullptr;
  }
  Reply reply = point->Invoke("Advise", {});
  if (reply.status != S_OK) {
    // Returning nullptr destroys the sink. Its destructor removes the signal subscription made
    // above, and sends no Unadvise because advised_ is still false.
    Report(status, description, reply.status, reply.description);
    return nullptr;
  }
  // A reply without an out value leaves the cookie at 0.
  sink->cookie_ = reply.values.empty() ? 0 : reply.values[0].as<uint32_t>();
  sink->advised_ = true;
  Report(status, description, S_OK, {});
  return sink;
}

std::unique_ptr<EventSink> EventSink::Advise(Ref<RemoteObject> source,
                                             std::string_view eventsInterface,
                                             Ref<IDispatch> target, Status* status,
                                             std::string* description) {
  // events is null when there is no source or the interface is unknown. The forwarder then drops
  // every event, and the inner Advise reports the failure.
  const DispatchTable* events =
      source ? source->transport()->library().FindTable(eventsInterface) : nullptr;
  Callback forward = [events, target](std::string_view event, const std::vector<Variant>& values) {
    const DispatchMember* member = events != nullptr ? events->Find(event) : nullptr;
    if (member == nullptr || member->invoke == nullptr || !target) return;
    std::vector<Variant> unused;
    // An event has no one to answer; the handler deals with its own failures.
    (void)member->invoke(target.get(), values, unused);
  };
  return Advise(std::move(source), eventsInterface, std::move(forward), status, description);
}

Status EventSink::Unadvise() {
  Status result = S_OK;
  if (advised_) {
    // Cleared before the call, so a failed Unadvise is not sent again by a later call or by the
    // destructor.
    advised_ = false;
    result = point_->Invoke("Unadvise", {Variant(cookie_)}).status;
  }
  if (subscription_ >= 0) {
    // The signal subscription is removed even when the server refused or could not be reached for
    // Unadvise.
    source_->transport()->Unsubscribe(subscription_);
    subscription_ = -1;
  }
  return result;
}

// A server that has gone or refuses leaves nothing to undo.
EventSink::~EventSink() { (void)Unadvise(); }

}  // namespace automation::client
