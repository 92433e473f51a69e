// generated from tools/typelibgen/sample/Sample.idl by tools/typelibgen; do not edit
#include "Sample/Sample_proxies.h"

#include <vector>

#include "automation/client/proxy_support.h"
#include "automation/variant.h"

namespace sample::proxy {

namespace ps = automation::client::proxy_support;

// IWidget

automation::Status Widget::get_Color(::sample::Shade* value) {
  if (value == nullptr) return automation::E_POINTER;
  std::vector<automation::Variant> replyValues;
  const automation::Status replyStatus = ps::Call(object_, "get_Color", {}, &replyValues);
  if (replyValues.size() == 1) {
    ps::Take(replyValues[0], value);
  }
  return replyStatus;
}

automation::Status Widget::put_Color(::sample::Shade value) {
  std::vector<automation::Variant> replyValues;
  const automation::Status replyStatus = ps::Call(object_, "put_Color", {ps::Give(value)}, &replyValues);
  return replyStatus;
}

automation::Status Widget::get_Name(std::string* value) {
  if (value == nullptr) return automation::E_POINTER;
  std::vector<automation::Variant> replyValues;
  const automation::Status replyStatus = ps::Call(object_, "get_Name", {}, &replyValues);
  if (replyValues.size() == 1) {
    ps::Take(replyValues[0], value);
  }
  return replyStatus;
}

automation::Status Widget::put_Name(const std::string& value) {
  std::vector<automation::Variant> replyValues;
  const automation::Status replyStatus = ps::Call(object_, "put_Name", {ps::Give(value)}, &replyValues);
  return replyStatus;
}

automation::Status Widget::Resize(int16_t width, float scale, double* result) {
  if (result == nullptr) return automation::E_POINTER;
  std::vector<automation::Variant> replyValues;
  const automation::Status replyStatus = ps::Call(object_, "Resize", {ps::Give(width), ps::Give(scale)}, &replyValues);
  if (replyValues.size() == 1) {
    ps::Take(replyValues[0], result);
  }
  return replyStatus;
}

automation::Status Widget::GetBounds(int32_t* left, uint32_t* right, std::string* label) {
  if (left == nullptr) return automation::E_POINTER;
  if (right == nullptr) return automation::E_POINTER;
  if (label == nullptr) return automation::E_POINTER;
  std::vector<automation::Variant> replyValues;
  const automation::Status replyStatus = ps::Call(object_, "GetBounds", {}, &replyValues);
  if (replyValues.size() == 3) {
    ps::Take(replyValues[0], left);
    ps::Take(replyValues[1], right);
    ps::Take(replyValues[2], label);
  }
  return replyStatus;
}

automation::Status Widget::get_Level(int16_t channel, int32_t* value) {
  if (value == nullptr) return automation::E_POINTER;
  std::vector<automation::Variant> replyValues;
  const automation::Status replyStatus = ps::Call(object_, "get_Level", {ps::Give(channel)}, &replyValues);
  if (replyValues.size() == 1) {
    ps::Take(replyValues[0], value);
  }
  return replyStatus;
}

automation::Status Widget::put_Level(int16_t channel, int32_t value) {
  std::vector<automation::Variant> replyValues;
  const automation::Status replyStatus = ps::Call(object_, "put_Level", {ps::Give(channel), ps::Give(value)}, &replyValues);
  return replyStatus;
}

automation::Status Widget::get_Parent(::sample::proxy::Widget* value) {
  if (value == nullptr) return automation::E_POINTER;
  std::vector<automation::Variant> replyValues;
  const automation::Status replyStatus = ps::Call(object_, "get_Parent", {}, &replyValues);
  if (replyValues.size() == 1) {
    ps::Take(replyValues[0], value);
  }
  return replyStatus;
}

automation::Status Widget::Attach(const ::sample::proxy::Widget& other, const automation::Ref<automation::client::RemoteObject>& anything) {
  std::vector<automation::Variant> replyValues;
  const automation::Status replyStatus = ps::Call(object_, "Attach", {ps::Give(other), ps::Give(anything)}, &replyValues);
  return replyStatus;
}

automation::Status Widget::Poke() {
  std::vector<automation::Variant> replyValues;
  const automation::Status replyStatus = ps::Call(object_, "Poke", {}, &replyValues);
  return replyStatus;
}

automation::Status Widget::Walk(::sample::proxy::EnumVariant* walker) {
  if (walker == nullptr) return automation::E_POINTER;
  std::vector<automation::Variant> replyValues;
  const automation::Status replyStatus = ps::Call(object_, "Walk", {}, &replyValues);
  if (replyValues.size() == 1) {
    ps::Take(replyValues[0], walker);
  }
  return replyStatus;
}

automation::Status Widget::get_Hint(std::string* value) {
  if (value == nullptr) return automation::E_POINTER;
  std::vector<automation::Variant> replyValues;
  const automation::Status replyStatus = ps::Call(object_, "get_Hint", {}, &replyValues);
  if (replyValues.size() == 1) {
    ps::Take(replyValues[0], value);
  }
  return replyStatus;
}

automation::Status Widget::get_Quiet(int32_t* value) {
  if (value == nullptr) return automation::E_POINTER;
  std::vector<automation::Variant> replyValues;
  const automation::Status replyStatus = ps::Call(object_, "get_Quiet", {}, &replyValues);
  if (replyValues.size() == 1) {
    ps::Take(replyValues[0], value);
  }
  return replyStatus;
}

automation::Status Widget::Break(int32_t how) {
  std::vector<automation::Variant> replyValues;
  const automation::Status replyStatus = ps::Call(object_, "Break", {ps::Give(how)}, &replyValues);
  return replyStatus;
}

automation::Status Widget::Tune(int16_t step, const std::string& label) {
  std::vector<automation::Variant> replyValues;
  const automation::Status replyStatus = ps::Call(object_, "Tune", {ps::Give(step), ps::Give(label)}, &replyValues);
  return replyStatus;
}

automation::Status Widget::get_Volume(int32_t* value) {
  if (value == nullptr) return automation::E_POINTER;
  std::vector<automation::Variant> replyValues;
  const automation::Status replyStatus = ps::Call(object_, "get_Volume", {}, &replyValues);
  if (replyValues.size() == 1) {
    ps::Take(replyValues[0], value);
  }
  return replyStatus;
}

automation::Status Widget::put_Volume(int32_t value) {
  std::vector<automation::Variant> replyValues;
  const automation::Status replyStatus = ps::Call(object_, "put_Volume", {ps::Give(value)}, &replyValues);
  return replyStatus;
}

automation::Status Widget::put_Balance(int16_t value) {
  std::vector<automation::Variant> replyValues;
  const automation::Status replyStatus = ps::Call(object_, "put_Balance", {ps::Give(value)}, &replyValues);
  return replyStatus;
}

// IWidgets

automation::Status Widgets::Item(int32_t Index, ::sample::proxy::Widget* result) {
  if (result == nullptr) return automation::E_POINTER;
  std::vector<automation::Variant> replyValues;
  const automation::Status replyStatus = ps::Call(object_, "Item", {ps::Give(Index)}, &replyValues);
  if (replyValues.size() == 1) {
    ps::Take(replyValues[0], result);
  }
  return replyStatus;
}

automation::Status Widgets::Add(const ::sample::proxy::Widget& item) {
  std::vector<automation::Variant> replyValues;
  const automation::Status replyStatus = ps::Call(object_, "Add", {ps::Give(item)}, &replyValues);
  return replyStatus;
}

automation::Status Widgets::get_Count(int32_t* value) {
  if (value == nullptr) return automation::E_POINTER;
  std::vector<automation::Variant> replyValues;
  const automation::Status replyStatus = ps::Call(object_, "get_Count", {}, &replyValues);
  if (replyValues.size() == 1) {
    ps::Take(replyValues[0], value);
  }
  return replyStatus;
}

automation::Status Widgets::Remove(int32_t Index) {
  std::vector<automation::Variant> replyValues;
  const automation::Status replyStatus = ps::Call(object_, "Remove", {ps::Give(Index)}, &replyValues);
  return replyStatus;
}

automation::Status Widgets::get__NewEnum(automation::Ref<automation::client::RemoteObject>* value) {
  if (value == nullptr) return automation::E_POINTER;
  std::vector<automation::Variant> replyValues;
  const automation::Status replyStatus = ps::Call(object_, "get__NewEnum", {}, &replyValues);
  if (replyValues.size() == 1) {
    ps::Take(replyValues[0], value);
  }
  return replyStatus;
}

// ClassFactory

automation::Status ClassFactory::CreateInstance(const std::string& progid, automation::Ref<automation::client::RemoteObject>* object) {
  if (object == nullptr) return automation::E_POINTER;
  std::vector<automation::Variant> replyValues;
  const automation::Status replyStatus = ps::Call(object_, "CreateInstance", {ps::Give(progid)}, &replyValues);
  if (replyValues.size() == 1) {
    ps::Take(replyValues[0], object);
  }
  return replyStatus;
}

automation::Status ClassFactory::GetActiveObject(const std::string& progid, automation::Ref<automation::client::RemoteObject>* object) {
  if (object == nullptr) return automation::E_POINTER;
  std::vector<automation::Variant> replyValues;
  const automation::Status replyStatus = ps::Call(object_, "GetActiveObject", {ps::Give(progid)}, &replyValues);
  if (replyValues.size() == 1) {
    ps::Take(replyValues[0], object);
  }
  return replyStatus;
}

automation::Status ClassFactory::AddRef(const automation::Ref<automation::client::RemoteObject>& object) {
  std::vector<automation::Variant> replyValues;
  const automation::Status replyStatus = ps::Call(object_, "AddRef", {ps::Give(object)}, &replyValues);
  return replyStatus;
}

automation::Status ClassFactory::Release(const automation::Ref<automation::client::RemoteObject>& object) {
  std::vector<automation::Variant> replyValues;
  const automation::Status replyStatus = ps::Call(object_, "Release", {ps::Give(object)}, &replyValues);
  return replyStatus;
}

// IConnectionPoint

automation::Status ConnectionPoint::Advise(uint32_t* result) {
  if (result == nullptr) return automation::E_POINTER;
  std::vector<automation::Variant> replyValues;
  const automation::Status replyStatus = ps::Call(object_, "Advise", {}, &replyValues);
  if (replyValues.size() == 1) {
    ps::Take(replyValues[0], result);
  }
  return replyStatus;
}

automation::Status ConnectionPoint::Unadvise(uint32_t cookie) {
  std::vector<automation::Variant> replyValues;
  const automation::Status replyStatus = ps::Call(object_, "Unadvise", {ps::Give(cookie)}, &replyValues);
  return replyStatus;
}

// IEnumVariant

automation::Status EnumVariant::Next(uint32_t celt, automation::Ref<automation::client::RemoteObject>* item, uint32_t* celtFetched) {
  if (item == nullptr) return automation::E_POINTER;
  if (celtFetched == nullptr) return automation::E_POINTER;
  std::vector<automation::Variant> replyValues;
  const automation::Status replyStatus = ps::Call(object_, "Next", {ps::Give(celt)}, &replyValues);
  if (replyValues.size() == 2) {
    ps::Take(replyValues[0], item);
    ps::Take(replyValues[1], celtFetched);
  }
  return replyStatus;
}

automation::Status EnumVariant::Skip(uint32_t celt) {
  std::vector<automation::Variant> replyValues;
  const automation::Status replyStatus = ps::Call(object_, "Skip", {ps::Give(celt)}, &replyValues);
  return replyStatus;
}

automation::Status EnumVariant::Reset() {
  std::vector<automation::Variant> replyValues;
  const automation::Status replyStatus = ps::Call(object_, "Reset", {}, &replyValues);
  return replyStatus;
}

automation::Status EnumVariant::Clone(::sample::proxy::EnumVariant* ppEnum) {
  if (ppEnum == nullptr) return automation::E_POINTER;
  std::vector<automation::Variant> replyValues;
  const automation::Status replyStatus = ps::Call(object_, "Clone", {}, &replyValues);
  if (replyValues.size() == 1) {
    ps::Take(replyValues[0], ppEnum);
  }
  return replyStatus;
}

}  // namespace sample::proxy
