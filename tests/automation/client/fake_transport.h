/*
 * Replaces the bus transport in client tests. Every Invoke is appended to calls and answered by
 * the script when one is set; otherwise the reply holds a zero value for each out argument of the
 * member. Subscribe stores handlers under rising ids and records how many calls had already gone
 * out, so tests can check subscription order. Emit hands a signal to every stored handler.
 * Released paths and a path-to-interface map are public so tests can inspect or seed them.
 */
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "automation/client/transport.h"
#include "automation/wire/wire_types.h"

namespace automation::client::testing {

// A transport that records what would go on the wire and answers from a script.
class FakeTransport final : public Transport {
 public:
  struct Call {
    std::string path;
    std::string interfaceName;
    std::string wireName;
    std::vector<Variant> in;
  };
  using Script = std::function<Reply(const Call&)>;

  explicit FakeTransport(const TypeLibrary& library) : library_(library) {}

  const TypeLibrary& library() const override { return library_; }

  Reply Invoke(const std::string& path, std::string_view interfaceName,
               const DispatchMember& member, const std::vector<Variant>& in) override {
    calls.push_back({path, std::string(interfaceName), std::string(member.wireName), in});
    // The script receives the call just recorded, so it sees exactly what tests will later find in
    // calls.
    if (script) return script(calls.back());
    Reply reply;
    for (const ArgInfo& arg : member.args) {
      if (arg.out) reply.values.push_back(wire::ZeroValue(arg.type));
    }
    return reply;
  }
  void ReleaseObject(const std::string& path) override { released.push_back(path); }
  std::string InterfaceOf(const std::string& path) override {
    auto found = interfaces.find(path);
    // A path missing from the map yields an empty string.
    return found == interfaces.end() ? std::string() : found->second;
  }
  int Subscribe(const DispatchTable& events, EventHandler handler) override {
    subscribedBeforeCalls = calls.size();
    handlers[nextId] = handler;
    // Ids start at 1 and only increase, so an erased id is never handed out again.
    return nextId++;
  }
  void Unsubscribe(int id) override { handlers.erase(id); }
  // Does not wait: it returns done's result from a single call, or false when no callback is
  // given.
  bool ProcessEvents(int, const std::function<bool()>& done) override { return done && done(); }

  // Delivers a signal as the bus would.
  void Emit(const std::string& path, std::string_view event, std::vector<Variant> values) {
    // Iterates over a copy so a handler that unsubscribes during delivery does not break the loop.
    auto copy = handlers;
    for (auto& [id, handler] : copy) handler(path, event, values);
  }

  std::vector<Call> calls;
  std::vector<std::string> released;
  std::map<std::string, std::string> interfaces;
  std::map<int, EventHandler> handlers;
  size_t subscribedBeforeCalls = 0;
  Script script;

 private:
  // Held by reference, so the library passed in must outlive the transport.
  const TypeLibrary& library_;
  int nextId = 1;
};

}  // namespace automation::client::testing
