#pragma once

#include <functional>
#include <string_view>
#include <utility>
#include <vector>

#include "automation/object.h"
#include "automation/variant.h"

namespace automation {

// Receives every event of a subscription as its name and its values.
using EventForward = std::function<void(std::string_view event, std::vector<Variant> values)>;

// A subscriber built on a generated `<Events>Forwarder`: each event goes to one
// EventForward, so a transport can deliver the events of any library (to a bus
// client, say) without code per event.
template <class Forwarder>
class ForwardingSink final : public Object<Forwarder> {
 public:
  explicit ForwardingSink(EventForward forward) : forward_(std::move(forward)) {}

  void Forward(std::string_view event, std::vector<Variant> values) override {
    forward_(event, std::move(values));
  }

 private:
  EventForward forward_;
};

}  // namespace automation
