/*
 * Prepares watch and sense to receive events. With `init` it first calls the Application's Init.
 * It then resolves the VexoSrvCP object and advises an event sink for kEventsInterface, keeping
 * the sink together with the bus owner of the server that serves the source. Every failure is
 * reported on `err` before nullopt is returned, so callers only need to pick an exit code.
 */
#include "tools/vexoctl/event_subscription.h"

#include "tools/vexoctl/driver_check.h"
#include "tools/vexoctl/messages.h"
#include "tools/vexoctl/value_text.h"

namespace vexoctl {

using automation::Ref;
using automation::client::EventSink;
using automation::client::RemoteObject;

std::optional<Subscription> Subscribe(BusSession& session, const Output& output, bool init,
                                      const EventSink::Callback& onEvent) {
  std::string error;
  if (init) {
    Ref<RemoteObject> application = session.Application(&error);
    if (!application) {
      Failure(output.err, error);
      return std::nullopt;
    }
    const automation::client::Reply reply = application->Invoke("Init", {});
    // A failed Init ends the setup before any subscription is made; its status is shown by name
    // together with the server's description.
    if (automation::Failed(reply.status)) {
      Failure(output.err, "Init failed: " + StatusText(session.library(), reply.status) +
                              (reply.description.empty() ? "" : ": " + reply.description));
      return std::nullopt;
    }
  }
  ResolveError kind = ResolveError::kNone;
  // The error kind is not used here: every resolve error is reported as a failure.
  Ref<RemoteObject> source = session.Resolve("VexoSrvCP", &error, &kind);
  if (!source) {
    Failure(output.err, error);
    return std::nullopt;
  }
  Subscription subscription;
  subscription.owner = source->transport()->ServerOwner();
  automation::Status status = automation::S_OK;
  std::string description;
  subscription.sink = EventSink::Advise(source, kEventsInterface, onEvent, &status, &description);
  if (subscription.sink == nullptr) {
    Failure(output.err, "cannot subscribe to the events: " + StatusText(session.library(), status) +
                            (description.empty() ? "" : ": " + description));
    return std::nullopt;
  }
  // std::endl flushes the line, so this notice reaches standard error before any event output.
  output.err << "vexoctl: watching the events of " << session.library().busName << " (cookie "
             << subscription.sink->cookie() << ")" << std::endl;
  // The driver check runs once the subscription exists, so a missing driver is reported at the
  // start of the watch.
  WarnWhenNoDriver(session, output.err);
  return subscription;
}

}  // namespace vexoctl
