/*
 * Keeps one record per open subscription under an increasing id. A Token's destructor erases its
 * record through a weak pointer, so a token outliving the Subscriptions does nothing.
 */
#include "automation/dbus/subscriptions.h"

namespace automation::dbus {

Subscriptions::Token::~Token() {
  if (auto owner = owner_.lock()) owner->records_.erase(id_);
}

std::shared_ptr<Subscriptions::Token> Subscriptions::Open(
    const std::shared_ptr<Subscriptions>& self, std::string client, IEventSource* source) {
  const uint64_t id = self->nextId_++;
  self->records_[id] = Record{std::move(client), source, 0};
  return std::make_shared<Token>(self, id);
}

void Subscriptions::SetCookie(const Token& token, uint32_t cookie) {
  auto it = records_.find(token.id_);
  if (it != records_.end()) it->second.cookie = cookie;
}

std::string Subscriptions::OwnerOf(const IEventSource* source, uint32_t cookie) const {
  for (const auto& [id, record] : records_) {
    // Cookie 0 marks a record whose SetCookie has not happened yet, so it never matches.
    if (record.source == source && record.cookie == cookie && cookie != 0) return record.client;
  }
  return {};
}

std::vector<Subscriptions::Record> Subscriptions::Of(const std::string& client) const {
  std::vector<Record> out;
  for (const auto& [id, record] : records_) {
    // Records still without a cookie are left out; there is nothing to unsubscribe for them.
    if (record.client == client && record.cookie != 0) out.push_back(record);
  }
  return out;
}

}  // namespace automation::dbus
