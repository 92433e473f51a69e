#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "automation/event_source.h"

namespace automation::dbus {

// The event subscriptions bus clients made: which client owns which cookie on which
// event source. A record lives exactly as long as its sink object: the sink holds a
// Token whose destruction removes the record, so an event source that is destroyed
// (and releases its sinks) leaves nothing stale behind.
class Subscriptions {
 public:
  struct Record {
    std::string client;
    IEventSource* source;  // valid while the record exists: the source holds the sink
    uint32_t cookie;
  };

  class Token {
   public:
    Token(std::weak_ptr<Subscriptions> owner, uint64_t id) : owner_(std::move(owner)), id_(id) {}
    ~Token();
    Token(const Token&) = delete;
    Token& operator=(const Token&) = delete;

   private:
    friend class Subscriptions;
    std::weak_ptr<Subscriptions> owner_;
    uint64_t id_;
  };

  // A new record for `client` (cookie set later with SetCookie, once the source gave one).
  static std::shared_ptr<Token> Open(const std::shared_ptr<Subscriptions>& self,
                                     std::string client, IEventSource* source);
  void SetCookie(const Token& token, uint32_t cookie);

  // The client that owns `cookie` on `source`, or "" when no bus client does.
  std::string OwnerOf(const IEventSource* source, uint32_t cookie) const;
  // The client's subscriptions, for unsubscribing them when it leaves the bus.
  std::vector<Record> Of(const std::string& client) const;
  size_t size() const { return records_.size(); }

 private:
  uint64_t nextId_ = 1;
  std::map<uint64_t, Record> records_;
};

}  // namespace automation::dbus
