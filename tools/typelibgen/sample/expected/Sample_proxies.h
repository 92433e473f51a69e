// generated from tools/typelibgen/sample/Sample.idl by tools/typelibgen; do not edit
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "automation/client/remote_object.h"
#include "automation/ref.h"
#include "automation/status.h"
#include "automation/automation_enums.h"
#include "Sample/Sample_enums.h"

// Typed calls on server objects. A proxy holds its object's RemoteObject; every
// member returns the server's status and leaves its description in the thread's
// error information. Out values are zero values when the status is a failure.
namespace sample::proxy {

class Widget;
class Widgets;
class ClassFactory;
class ConnectionPoint;
class EnumVariant;

// IWidget, declared at tools/typelibgen/sample/Sample.idl:12
class Widget {
 public:
  static constexpr std::string_view kInterfaceName = "IWidget";

  Widget() = default;
  explicit Widget(automation::Ref<automation::client::RemoteObject> object) : object_(std::move(object)) {}

  const automation::Ref<automation::client::RemoteObject>& object() const { return object_; }
  explicit operator bool() const { return object_ && !object_->IsNull(); }

  automation::Status get_Color(::sample::Shade* value);
  automation::Status put_Color(::sample::Shade value);
  automation::Status get_Name(std::string* value);
  automation::Status put_Name(const std::string& value);
  automation::Status Resize(int16_t width, float scale, double* result);
  automation::Status GetBounds(int32_t* left, uint32_t* right, std::string* label);
  automation::Status get_Level(int16_t channel, int32_t* value);
  automation::Status put_Level(int16_t channel, int32_t value);
  automation::Status get_Parent(::sample::proxy::Widget* value);
  automation::Status Attach(const ::sample::proxy::Widget& other, const automation::Ref<automation::client::RemoteObject>& anything);
  automation::Status Poke();
  automation::Status Walk(::sample::proxy::EnumVariant* walker);
  automation::Status get_Hint(std::string* value);
  automation::Status get_Quiet(int32_t* value);
  automation::Status Break(int32_t how);
  automation::Status Tune(int16_t step, const std::string& label);
  automation::Status get_Volume(int32_t* value);
  automation::Status put_Volume(int32_t value);
  automation::Status put_Balance(int16_t value);

 private:
  automation::Ref<automation::client::RemoteObject> object_;
};

// IWidgets, declared at tools/typelibgen/sample/Sample.idl:34
class Widgets {
 public:
  static constexpr std::string_view kInterfaceName = "IWidgets";

  Widgets() = default;
  explicit Widgets(automation::Ref<automation::client::RemoteObject> object) : object_(std::move(object)) {}

  const automation::Ref<automation::client::RemoteObject>& object() const { return object_; }
  explicit operator bool() const { return object_ && !object_->IsNull(); }

  automation::Status Item(int32_t Index, ::sample::proxy::Widget* result);
  automation::Status Add(const ::sample::proxy::Widget& item);
  automation::Status get_Count(int32_t* value);
  automation::Status Remove(int32_t Index);
  automation::Status get__NewEnum(automation::Ref<automation::client::RemoteObject>* value);

 private:
  automation::Ref<automation::client::RemoteObject> object_;
};

// ClassFactory, declared at typelib/automation.idl:33
class ClassFactory {
 public:
  static constexpr std::string_view kInterfaceName = "ClassFactory";

  ClassFactory() = default;
  explicit ClassFactory(automation::Ref<automation::client::RemoteObject> object) : object_(std::move(object)) {}

  const automation::Ref<automation::client::RemoteObject>& object() const { return object_; }
  explicit operator bool() const { return object_ && !object_->IsNull(); }

  automation::Status CreateInstance(const std::string& progid, automation::Ref<automation::client::RemoteObject>* object);
  automation::Status GetActiveObject(const std::string& progid, automation::Ref<automation::client::RemoteObject>* object);
  automation::Status AddRef(const automation::Ref<automation::client::RemoteObject>& object);
  automation::Status Release(const automation::Ref<automation::client::RemoteObject>& object);

 private:
  automation::Ref<automation::client::RemoteObject> object_;
};

// IConnectionPoint, declared at typelib/automation.idl:41
class ConnectionPoint {
 public:
  static constexpr std::string_view kInterfaceName = "IConnectionPoint";

  ConnectionPoint() = default;
  explicit ConnectionPoint(automation::Ref<automation::client::RemoteObject> object) : object_(std::move(object)) {}

  const automation::Ref<automation::client::RemoteObject>& object() const { return object_; }
  explicit operator bool() const { return object_ && !object_->IsNull(); }

  automation::Status Advise(uint32_t* result);
  automation::Status Unadvise(uint32_t cookie);

 private:
  automation::Ref<automation::client::RemoteObject> object_;
};

// IEnumVariant, declared at typelib/automation.idl:47
class EnumVariant {
 public:
  static constexpr std::string_view kInterfaceName = "IEnumVariant";

  EnumVariant() = default;
  explicit EnumVariant(automation::Ref<automation::client::RemoteObject> object) : object_(std::move(object)) {}

  const automation::Ref<automation::client::RemoteObject>& object() const { return object_; }
  explicit operator bool() const { return object_ && !object_->IsNull(); }

  automation::Status Next(uint32_t celt, automation::Ref<automation::client::RemoteObject>* item, uint32_t* celtFetched);
  automation::Status Skip(uint32_t celt);
  automation::Status Reset();
  automation::Status Clone(::sample::proxy::EnumVariant* ppEnum);

 private:
  automation::Ref<automation::client::RemoteObject> object_;
};

}  // namespace sample::proxy
