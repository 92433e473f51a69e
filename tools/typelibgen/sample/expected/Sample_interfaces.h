// generated from tools/typelibgen/sample/Sample.idl by tools/typelibgen; do not edit
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "automation/dispatch_object.h"
#include "automation/ref.h"
#include "automation/status.h"
#include "automation/automation_interfaces.h"
#include "Sample/Sample_enums.h"

namespace sample {

class IWidget;
class IWidgets;

// interface, declared at tools/typelibgen/sample/Sample.idl:12
class IWidget : public automation::IDispatch {
 public:
  static constexpr std::string_view kInterfaceName = "IWidget";
  // slot 7, id 1
  virtual automation::Status get_Color(Shade* value) = 0;
  // slot 8, id 1
  virtual automation::Status put_Color(Shade value) = 0;
  // slot 9, id 2
  virtual automation::Status get_Name(std::string* value) = 0;
  // slot 10, id 2
  virtual automation::Status put_Name(const std::string& value) = 0;
  // slot 11, id 3
  virtual automation::Status Resize(int16_t width, float scale, double* result) = 0;
  // slot 12, id 4
  virtual automation::Status GetBounds(int32_t* left, uint32_t* right, std::string* label) = 0;
  // slot 13, id 5
  virtual automation::Status get_Level(int16_t channel, int32_t* value) = 0;
  // slot 14, id 5
  virtual automation::Status put_Level(int16_t channel, int32_t value) = 0;
  // slot 15, id 6
  virtual automation::Status get_Parent(automation::Ref<IWidget>* value) = 0;
  // slot 16, id 7
  virtual automation::Status Attach(IWidget* other, automation::IDispatch* anything) = 0;
  // slot 17, id 40
  virtual automation::Status Poke() = 0;
  // slot 18, id 8
  virtual automation::Status Walk(automation::Ref<automation::IEnumVariant>* walker) = 0;

 protected:
  ~IWidget() override = default;
};

// collection of IWidget, declared at tools/typelibgen/sample/Sample.idl:27
class IWidgets : public automation::IDispatch {
 public:
  static constexpr std::string_view kInterfaceName = "IWidgets";
  // slot 7, id 0
  virtual automation::Status Item(int32_t Index, automation::Ref<IWidget>* result) = 0;
  // slot 8, id 1
  virtual automation::Status Add(IWidget* item) = 0;
  // slot 9, id 2
  virtual automation::Status get_Count(int32_t* value) = 0;
  // slot 10, id 3
  virtual automation::Status Remove(int32_t Index) = 0;
  // slot 11, id -4
  virtual automation::Status get__NewEnum(automation::Ref<automation::IDispatch>* value) = 0;

 protected:
  ~IWidgets() override = default;
};

// events, declared at tools/typelibgen/sample/Sample.idl:29; subscribers implement it
class _ISampleEvents : public automation::IDispatch {
 public:
  static constexpr std::string_view kInterfaceName = "_ISampleEvents";
  virtual void Changed(int16_t index, Shade shade) = 0;
  virtual void Note(const std::string& text) = 0;

 protected:
  ~_ISampleEvents() override = default;
};

}  // namespace sample
