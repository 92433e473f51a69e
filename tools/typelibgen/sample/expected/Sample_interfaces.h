// generated from tools/typelibgen/sample/Sample.idl by tools/typelibgen; do not edit
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "automation/dispatch_object.h"
#include "automation/member_guard.h"
#include "automation/ref.h"
#include "automation/status.h"
#include "automation/automation_interfaces.h"
#include "Sample/Sample_enums.h"

namespace sample {

class IWidget;
class IWidgets;

// interface, declared at tools/typelibgen/sample/Sample.idl:12. Callers use the public members;
// an implementation overrides the do_ members, which get no null out-argument.
class IWidget : public automation::IDispatch {
 public:
  static constexpr std::string_view kInterfaceName = "IWidget";

  // slot 7, id 1
  automation::Status get_Color(Shade* value) {
    if (value == nullptr) return automation::NullOutArgument(automation::E_POINTER, "Invalid pointer");
    return automation::Guarded([&] { return do_get_Color(value); });
  }
  // slot 8, id 1
  automation::Status put_Color(Shade value) {
    return automation::Guarded([&] { return do_put_Color(value); });
  }
  // slot 9, id 2
  automation::Status get_Name(std::string* value) {
    if (value == nullptr) return automation::NullOutArgument(automation::E_POINTER, "Invalid pointer");
    return automation::Guarded([&] { return do_get_Name(value); });
  }
  // slot 10, id 2
  automation::Status put_Name(const std::string& value) {
    return automation::Guarded([&] { return do_put_Name(value); });
  }
  // slot 11, id 3
  automation::Status Resize(int16_t width, float scale, double* result) {
    if (result == nullptr) return automation::NullOutArgument(automation::E_POINTER, "Invalid pointer");
    return automation::Guarded([&] { return do_Resize(width, scale, result); });
  }
  // slot 12, id 4
  automation::Status GetBounds(int32_t* left, uint32_t* right, std::string* label) {
    if (left == nullptr || right == nullptr || label == nullptr) return automation::NullOutArgument(automation::E_POINTER, "Invalid pointer");
    return automation::Guarded([&] { return do_GetBounds(left, right, label); });
  }
  // slot 13, id 5
  automation::Status get_Level(int16_t channel, int32_t* value) {
    if (value == nullptr) return automation::NullOutArgument(automation::E_POINTER, "Invalid pointer");
    return automation::Guarded([&] { return do_get_Level(channel, value); });
  }
  // slot 14, id 5
  automation::Status put_Level(int16_t channel, int32_t value) {
    return automation::Guarded([&] { return do_put_Level(channel, value); });
  }
  // slot 15, id 6
  automation::Status get_Parent(automation::Ref<IWidget>* value) {
    if (value == nullptr) return automation::NullOutArgument(automation::E_POINTER, "Invalid pointer");
    return automation::Guarded([&] { return do_get_Parent(value); });
  }
  // slot 16, id 7
  automation::Status Attach(IWidget* other, automation::IDispatch* anything) {
    return automation::Guarded([&] { return do_Attach(other, anything); });
  }
  // slot 17, id 40
  automation::Status Poke() {
    return automation::Guarded([&] { return do_Poke(); });
  }
  // slot 18, id 8
  automation::Status Walk(automation::Ref<automation::IEnumVariant>* walker) {
    if (walker == nullptr) return automation::NullOutArgument(automation::E_POINTER, "Invalid pointer");
    return automation::Guarded([&] { return do_Walk(walker); });
  }
  // slot 19, id 9
  automation::Status get_Hint(std::string* value) {
    if (value == nullptr) return automation::NullOutArgument(automation::E_POINTER, "No place for the hint");
    return automation::Guarded([&] { return do_get_Hint(value); });
  }
  // slot 20, id 10
  automation::Status get_Quiet(int32_t* value) {
    if (value == nullptr) return automation::S_OK;
    return automation::Guarded([&] { return do_get_Quiet(value); });
  }
  // slot 21, id 11
  automation::Status Break(int32_t how) {
    return automation::Guarded([&] { return do_Break(how); });
  }
  // slot 22, id 12
  automation::Status Tune(int16_t step, const std::string& label) {
    if (static_cast<int64_t>(step) < -3 || static_cast<int64_t>(step) > 3) return automation::OutOfRange("step", step, -3, 3);
    if (label.size() < 1u || label.size() > 8u) return automation::OutOfRange("length of label", static_cast<int64_t>(label.size()), 1, 8);
    return automation::Guarded([&] { return do_Tune(step, label); });
  }
  // slot 23, id 13
  automation::Status get_Volume(int32_t* value) {
    if (value == nullptr) return automation::NullOutArgument(automation::E_POINTER, "Invalid pointer");
    return automation::Guarded([&] { return do_get_Volume(value); });
  }
  // slot 24, id 13
  automation::Status put_Volume(int32_t value) {
    if (static_cast<int64_t>(value) < 0 || static_cast<int64_t>(value) > 100) return automation::OutOfRange("Volume", value, 0, 100);
    return automation::Guarded([&] { return do_put_Volume(value); });
  }
  // slot 25, id 14
  automation::Status put_Balance(int16_t value) {
    return automation::Guarded([&] { return do_put_Balance(value); });
  }

 protected:
  ~IWidget() override = default;

  virtual automation::Status do_get_Color(Shade* value) = 0;
  virtual automation::Status do_put_Color(Shade value) = 0;
  virtual automation::Status do_get_Name(std::string* value) = 0;
  virtual automation::Status do_put_Name(const std::string& value) = 0;
  virtual automation::Status do_Resize(int16_t width, float scale, double* result) = 0;
  virtual automation::Status do_GetBounds(int32_t* left, uint32_t* right, std::string* label) = 0;
  virtual automation::Status do_get_Level(int16_t channel, int32_t* value) = 0;
  virtual automation::Status do_put_Level(int16_t channel, int32_t value) = 0;
  virtual automation::Status do_get_Parent(automation::Ref<IWidget>* value) = 0;
  virtual automation::Status do_Attach(IWidget* other, automation::IDispatch* anything) = 0;
  virtual automation::Status do_Poke() = 0;
  virtual automation::Status do_Walk(automation::Ref<automation::IEnumVariant>* walker) = 0;
  virtual automation::Status do_get_Hint(std::string* value) = 0;
  virtual automation::Status do_get_Quiet(int32_t* value) = 0;
  virtual automation::Status do_Break(int32_t how) = 0;
  virtual automation::Status do_Tune(int16_t step, const std::string& label) = 0;
  virtual automation::Status do_get_Volume(int32_t* value) = 0;
  virtual automation::Status do_put_Volume(int32_t value) = 0;
  virtual automation::Status do_put_Balance(int16_t value) = 0;
};

// collection of IWidget, declared at tools/typelibgen/sample/Sample.idl:34. Callers use the public members;
// an implementation overrides the do_ members, which get no null out-argument.
class IWidgets : public automation::IDispatch {
 public:
  static constexpr std::string_view kInterfaceName = "IWidgets";

  // slot 7, id 0
  automation::Status Item(int32_t Index, automation::Ref<IWidget>* result) {
    if (result == nullptr) return automation::NullOutArgument(automation::E_POINTER, "Invalid pointer");
    return automation::Guarded([&] { return do_Item(Index, result); });
  }
  // slot 8, id 1
  automation::Status Add(IWidget* item) {
    return automation::Guarded([&] { return do_Add(item); });
  }
  // slot 9, id 2
  automation::Status get_Count(int32_t* value) {
    if (value == nullptr) return automation::NullOutArgument(automation::E_POINTER, "Invalid pointer");
    return automation::Guarded([&] { return do_get_Count(value); });
  }
  // slot 10, id 3
  automation::Status Remove(int32_t Index) {
    return automation::Guarded([&] { return do_Remove(Index); });
  }
  // slot 11, id -4
  automation::Status get__NewEnum(automation::Ref<automation::IDispatch>* value) {
    if (value == nullptr) return automation::NullOutArgument(automation::E_POINTER, "Invalid pointer");
    return automation::Guarded([&] { return do_get__NewEnum(value); });
  }

 protected:
  ~IWidgets() override = default;

  virtual automation::Status do_Item(int32_t Index, automation::Ref<IWidget>* result) = 0;
  virtual automation::Status do_Add(IWidget* item) = 0;
  virtual automation::Status do_get_Count(int32_t* value) = 0;
  virtual automation::Status do_Remove(int32_t Index) = 0;
  virtual automation::Status do_get__NewEnum(automation::Ref<automation::IDispatch>* value) = 0;
};

// events, declared at tools/typelibgen/sample/Sample.idl:36; subscribers implement it
class _ISampleEvents : public automation::IDispatch {
 public:
  static constexpr std::string_view kInterfaceName = "_ISampleEvents";
  virtual void Changed(int16_t index, Shade shade) = 0;
  virtual void Note(const std::string& text) = 0;

 protected:
  ~_ISampleEvents() override = default;
};

}  // namespace sample
