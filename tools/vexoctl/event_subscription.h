#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "automation/client/event_sink.h"
#include "tools/vexoctl/bus_session.h"
#include "tools/vexoctl/reply_output.h"

namespace vexoctl {

// The engine's event interface, as the connection point hands it out.
inline constexpr std::string_view kEventsInterface = "_IVexoSrvCPEvents";

// One subscription to one engine: what it holds, and who served it.
struct Subscription {
  std::unique_ptr<automation::client::EventSink> sink;
  std::string owner;
};

// Attaches (with `init`, calling Init), subscribes, and says so on standard error.
// nullopt after saying why not.
std::optional<Subscription> Subscribe(BusSession& session, const Output& output, bool init,
                                      const automation::client::EventSink::Callback& onEvent);

}  // namespace vexoctl
