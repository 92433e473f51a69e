#include "tools/vexoctl/watch_command.h"

#include <chrono>
#include <memory>
#include <optional>
#include <thread>

#include "automation/client/event_sink.h"
#include "tools/vexoctl/event_subscription.h"
#include "tools/vexoctl/driver_check.h"
#include "tools/vexoctl/event_line.h"
#include "tools/vexoctl/messages.h"
#include "tools/vexoctl/value_text.h"

namespace vexoctl {

namespace {

using automation::Ref;
using automation::Variant;
using automation::client::EventSink;
using automation::client::RemoteObject;

// How often the watcher asks the bus who serves the engine.
constexpr int kOwnerCheckMs = 200;

// How long the watcher waits before it starts an ended engine again.
constexpr int kRestartPauseMs = 500;

// Waits up to `ms`; true as soon as a signal asked to stop.
bool StoppedWithin(int ms, const volatile int* stop) {
  for (int waited = 0; waited < ms && *stop == 0; waited += 10) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return *stop != 0;
}

}  // namespace

int WatchCommand(BusSession& session, const Output& output, const Options& options, const volatile int* stop) {
  if (!options.words.empty()) return UsageError(output.err, "watch takes no arguments, only its options");
  const automation::DispatchTable* events = session.library().FindTable(kEventsInterface);
  long seen = 0;
  auto onEvent = [&](std::string_view event, const std::vector<Variant>& values) {
    // Events that came in one batch with the last counted one are not shown.
    if (options.count > 0 && seen >= options.count) return;
    const std::string time = Timestamp(std::chrono::system_clock::now());
    output.out << EventLine(session.library(), output.mode, time, events != nullptr ? events->Find(event) : nullptr,
                            event, values)
               << std::endl;
    ++seen;
  };
  const auto started = std::chrono::steady_clock::now();
  auto timedOut = [&] {
    return options.timeoutSeconds > 0 &&
           std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count() >= options.timeoutSeconds;
  };
  auto done = [&] { return *stop != 0 || (options.count > 0 && seen >= options.count) || timedOut(); };

  std::optional<Subscription> subscription = Subscribe(session, output, options.init, onEvent);
  if (!subscription) return kExitFailed;
  while (!done()) {
    subscription->sink->source()->transport()->ProcessEvents(kOwnerCheckMs, done);
    if (done()) break;
    const std::string owner = subscription->sink->source()->transport()->ServerOwner();
    if (owner == subscription->owner) continue;
    // The engine is gone, and with it the subscription. Letting go of its objects
    // must not start a new one unasked.
    session.Abandon();
    subscription.reset();
    if (*stop != 0) break;
    if (!options.init) {
      return Failure(output.err, "the engine ended (" + std::string(session.library().busName) +
                                     " lost its owner); watch --init starts it again and watches on");
    }
    // An engine ended by the same Ctrl-C or shutdown that ends the watcher is not
    // started again: a moment for that signal to arrive first.
    if (StoppedWithin(kRestartPauseMs, stop)) break;
    output.err << "vexoctl: the engine ended (" << session.library().busName
               << " lost its owner); starting it again" << std::endl;
    subscription = Subscribe(session, output, /*init=*/true, onEvent);
    if (!subscription) return kExitFailed;
  }
  if (options.count > 0 && seen < options.count && *stop == 0) {
    return Failure(output.err, std::to_string(seen) + " of " + std::to_string(options.count) +
                                   " events came before the timeout");
  }
  return kExitOk;
}

}  // namespace vexoctl
