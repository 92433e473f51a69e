#pragma once

#include <atomic>
#include <cstdint>
#include <string_view>
#include <tuple>

#include "automation/module.h"

namespace automation {

// The implementation base of every object: the intrusive reference count and the
// module lock. A new object starts at count 0; the first Ref takes it to 1.
//   class EventLog final : public automation::Object<vexosrv::IEventLog> { ... };
//   auto log = automation::MakeRef<EventLog>();
template <class... Interfaces>
class Object : public Interfaces... {
  static_assert(sizeof...(Interfaces) > 0, "an object implements at least one interface");
  using MainInterface = std::tuple_element_t<0, std::tuple<Interfaces...>>;

 public:
  Object() { Module::Lock(); }
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  uint32_t AddRef() override { return refs_.fetch_add(1, std::memory_order_relaxed) + 1; }

  uint32_t Release() override {
    const uint32_t left = refs_.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (left == 0) delete this;
    return left;
  }

  std::string_view InterfaceName() const override { return MainInterface::kInterfaceName; }

  uint32_t RefCount() const { return refs_.load(std::memory_order_acquire); }

 protected:
  ~Object() override { Module::Unlock(); }

 private:
  std::atomic<uint32_t> refs_{0};
};

}  // namespace automation
