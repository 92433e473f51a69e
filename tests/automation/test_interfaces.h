/*
 * Each public method refuses a null out pointer with E_POINTER through NullOutArgument; otherwise
 * it runs the matching protected do_ method inside Guarded. The concrete classes override only the
 * do_ methods, so tests reach the implementation through the same checks as any caller. Thing
 * counts its live instances in one static counter that tests zero and inspect.
 */
#pragma once

// Small hand-written interfaces in the shape the generator writes, so the runtime is
// tested without any type library.

#include <cstdint>
#include <string_view>

#include "automation/dispatch_object.h"
#include "automation/member_guard.h"
#include "automation/object.h"
#include "automation/ref.h"
#include "automation/status.h"

namespace automation_test {

class IThing : public automation::IDispatch {
 public:
  // The name tests read back from InterfaceName(), and the one RefCast is checked against.
  static constexpr std::string_view kInterfaceName = "IThing";
  automation::Status get_Id(int32_t* out) {
    if (out == nullptr) return automation::NullOutArgument(automation::E_POINTER, "Invalid pointer");
    return automation::Guarded([&] { return do_get_Id(out); });
  }

 protected:
  virtual automation::Status do_get_Id(int32_t* out) = 0;
};

class IOther : public automation::IDispatch {
 public:
  static constexpr std::string_view kInterfaceName = "IOther";
};

class IThings : public automation::IDispatch {
 public:
  static constexpr std::string_view kInterfaceName = "IThings";
  automation::Status Item(int32_t Index, automation::Ref<IThing>* result) {
    if (result == nullptr) return automation::NullOutArgument(automation::E_POINTER, "Invalid pointer");
    return automation::Guarded([&] { return do_Item(Index, result); });
  }
  // Add and Remove do no pointer check at this level, so the E_POINTER the collection tests expect
  // from Add(nullptr) has to come from do_Add.
  automation::Status Add(IThing* item) {
    return automation::Guarded([&] { return do_Add(item); });
  }
  automation::Status get_Count(int32_t* value) {
    if (value == nullptr) return automation::NullOutArgument(automation::E_POINTER, "Invalid pointer");
    return automation::Guarded([&] { return do_get_Count(value); });
  }
  automation::Status Remove(int32_t Index) {
    return automation::Guarded([&] { return do_Remove(Index); });
  }
  automation::Status get__NewEnum(automation::Ref<automation::IDispatch>* value) {
    if (value == nullptr) return automation::NullOutArgument(automation::E_POINTER, "Invalid pointer");
    return automation::Guarded([&] { return do_get__NewEnum(value); });
  }

 protected:
  virtual automation::Status do_Item(int32_t Index, automation::Ref<IThing>* result) = 0;
  virtual automation::Status do_Add(IThing* item) = 0;
  virtual automation::Status do_get_Count(int32_t* value) = 0;
  virtual automation::Status do_Remove(int32_t Index) = 0;
  virtual automation::Status do_get__NewEnum(automation::Ref<automation::IDispatch>* value) = 0;
};

// Counts live instances so tests can see when the last reference frees one.
class Thing final : public automation::Object<IThing> {
 public:
  explicit Thing(int32_t id) : id_(id) { ++live; }
  ~Thing() override { --live; }
  // No null check is needed here because get_Id has already refused a null pointer.
  automation::Status do_get_Id(int32_t* out) override {
    *out = id_;
    return automation::S_OK;
  }
  // Inline static, so every test file shares one counter; that is why each fixture zeroes it
  // before use.
  static inline int live = 0;

 private:
  int32_t id_;
};

class Other final : public automation::Object<IOther> {};

}  // namespace automation_test
