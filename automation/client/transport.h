#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "automation/dispatch_table.h"
#include "automation/status.h"
#include "automation/type_library.h"
#include "automation/variant.h"

namespace automation::client {

// What one call brought back: the member's status, the description the server set
// with it, and the out values in declared order (zero values when the status is a
// failure). `transportFailed` marks a call that never got a member's answer (no bus,
// no server, a refused signature).
struct Reply {
  Status status = S_OK;
  std::string description;
  std::vector<Variant> values;
  bool transportFailed = false;

  bool ok() const { return Succeeded(status); }
};

// The wire underneath RemoteObject. Values cross it already converted to the exact
// type of each argument; object values cross as their object path (a string).
class Transport {
 public:
  using EventHandler = std::function<void(std::string_view path, std::string_view event,
                                          std::vector<Variant> values)>;

  virtual ~Transport() = default;

  // The type library this transport speaks (its generated `kTypeLibrary`).
  virtual const TypeLibrary& library() const = 0;

  // Calls `member` of `interfaceName` on the object at `path` and waits for the reply.
  virtual Reply Invoke(const std::string& path, std::string_view interfaceName,
                       const DispatchMember& member, const std::vector<Variant>& in) = 0;

  // Drops one server-side reference to `path` without waiting for the answer.
  virtual void ReleaseObject(const std::string& path) = 0;

  // The library interface the object at `path` implements, "" when it cannot be told.
  virtual std::string InterfaceOf(const std::string& path) = 0;

  // Hands every signal of the events interface `events` that the server sends to this
  // client to `handler` (on the thread that processes events). Returns an id for
  // Unsubscribe, or -1 when the subscription could not be made.
  virtual int Subscribe(const DispatchTable& events, EventHandler handler) = 0;
  virtual void Unsubscribe(int id) = 0;

  // Delivers what has arrived (signals) for up to `timeoutMs`; returns early, with
  // true, once `done` (if given) returns true.
  virtual bool ProcessEvents(int timeoutMs, const std::function<bool()>& done) = 0;

  // How long a call waits for its answer; 0 is the transport's own default.
  virtual void SetCallTimeout(int /*milliseconds*/) {}

  // Who serves the library now (the bus's unique name of the server process), "" when
  // nobody does. A change means the server ended, and with it every object and
  // subscription of this client.
  virtual std::string ServerOwner() { return {}; }

  // The server this transport talked to has ended: from now on nothing is sent, so
  // letting go of the dead server's objects starts no new server. Calls fail at once.
  virtual void Abandon() {}
};

}  // namespace automation::client
