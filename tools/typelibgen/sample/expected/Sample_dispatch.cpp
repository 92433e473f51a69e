// generated from tools/typelibgen/sample/Sample.idl by tools/typelibgen; do not edit
#include "Sample/Sample_dispatch.h"

#include <array>
#include <string>
#include <vector>

#include "automation/dispatch_args.h"
#include "Sample/Sample_interfaces.h"
#include "Sample/Sample_library.h"

namespace sample {

namespace {

namespace d = automation::dispatch;

// IWidget

constexpr std::array<automation::ArgInfo, 1> kArgs_IWidget_get_Color{{
    {"value", automation::TypeCode::Enum, "Shade", true},
}};
automation::Status Invoke_IWidget_get_Color(automation::IDispatch* self,
    std::span<const automation::Variant> in, std::vector<automation::Variant>& out) {
  Shade o_value{};
  const automation::Status status = [&]() -> automation::Status {
    auto* object = dynamic_cast<IWidget*>(self);
    if (object == nullptr) return automation::E_NOINTERFACE;
    if (in.size() != 0) return d::BadParamCount(0, in.size());
    return object->get_Color(&o_value);
  }();
  out.clear();
  if (automation::Failed(status)) {
    o_value = decltype(o_value){};
  }
  out.push_back(d::Encode(o_value));
  return status;
}
constexpr std::array<automation::ArgInfo, 1> kArgs_IWidget_put_Color{{
    {"value", automation::TypeCode::Enum, "Shade", false},
}};
automation::Status Invoke_IWidget_put_Color(automation::IDispatch* self,
    std::span<const automation::Variant> in, std::vector<automation::Variant>& out) {
  Shade a_value{};
  const automation::Status status = [&]() -> automation::Status {
    auto* object = dynamic_cast<IWidget*>(self);
    if (object == nullptr) return automation::E_NOINTERFACE;
    if (in.size() != 1) return d::BadParamCount(1, in.size());
    if (auto s = d::Decode(in[0], &a_value, "value"); automation::Failed(s)) return s;
    return object->put_Color(a_value);
  }();
  out.clear();
  return status;
}
constexpr std::array<automation::ArgInfo, 1> kArgs_IWidget_get_Name{{
    {"value", automation::TypeCode::String, "BSTR", true},
}};
automation::Status Invoke_IWidget_get_Name(automation::IDispatch* self,
    std::span<const automation::Variant> in, std::vector<automation::Variant>& out) {
  std::string o_value{};
  const automation::Status status = [&]() -> automation::Status {
    auto* object = dynamic_cast<IWidget*>(self);
    if (object == nullptr) return automation::E_NOINTERFACE;
    if (in.size() != 0) return d::BadParamCount(0, in.size());
    return object->get_Name(&o_value);
  }();
  out.clear();
  if (automation::Failed(status)) {
    o_value = decltype(o_value){};
  }
  out.push_back(d::Encode(o_value));
  return status;
}
constexpr std::array<automation::ArgInfo, 1> kArgs_IWidget_put_Name{{
    {"value", automation::TypeCode::String, "BSTR", false},
}};
automation::Status Invoke_IWidget_put_Name(automation::IDispatch* self,
    std::span<const automation::Variant> in, std::vector<automation::Variant>& out) {
  std::string a_value{};
  const automation::Status status = [&]() -> automation::Status {
    auto* object = dynamic_cast<IWidget*>(self);
    if (object == nullptr) return automation::E_NOINTERFACE;
    if (in.size() != 1) return d::BadParamCount(1, in.size());
    if (auto s = d::Decode(in[0], &a_value, "value"); automation::Failed(s)) return s;
    return object->put_Name(a_value);
  }();
  out.clear();
  return status;
}
constexpr std::array<automation::ArgInfo, 3> kArgs_IWidget_Resize{{
    {"width", automation::TypeCode::Short, "short", false},
    {"scale", automation::TypeCode::Float, "float", false},
    {"result", automation::TypeCode::Double, "double", true},
}};
automation::Status Invoke_IWidget_Resize(automation::IDispatch* self,
    std::span<const automation::Variant> in, std::vector<automation::Variant>& out) {
  int16_t a_width{};
  float a_scale{};
  double o_result{};
  const automation::Status status = [&]() -> automation::Status {
    auto* object = dynamic_cast<IWidget*>(self);
    if (object == nullptr) return automation::E_NOINTERFACE;
    if (in.size() != 2) return d::BadParamCount(2, in.size());
    if (auto s = d::Decode(in[0], &a_width, "width"); automation::Failed(s)) return s;
    if (auto s = d::Decode(in[1], &a_scale, "scale"); automation::Failed(s)) return s;
    return object->Resize(a_width, a_scale, &o_result);
  }();
  out.clear();
  if (automation::Failed(status)) {
    o_result = decltype(o_result){};
  }
  out.push_back(d::Encode(o_result));
  return status;
}
constexpr std::array<automation::ArgInfo, 3> kArgs_IWidget_GetBounds{{
    {"left", automation::TypeCode::Long, "long", true},
    {"right", automation::TypeCode::ULong, "ulong", true},
    {"label", automation::TypeCode::String, "BSTR", true},
}};
automation::Status Invoke_IWidget_GetBounds(automation::IDispatch* self,
    std::span<const automation::Variant> in, std::vector<automation::Variant>& out) {
  int32_t o_left{};
  uint32_t o_right{};
  std::string o_label{};
  const automation::Status status = [&]() -> automation::Status {
    auto* object = dynamic_cast<IWidget*>(self);
    if (object == nullptr) return automation::E_NOINTERFACE;
    if (in.size() != 0) return d::BadParamCount(0, in.size());
    return object->GetBounds(&o_left, &o_right, &o_label);
  }();
  out.clear();
  if (automation::Failed(status)) {
    o_left = decltype(o_left){};
    o_right = decltype(o_right){};
    o_label = decltype(o_label){};
  }
  out.push_back(d::Encode(o_left));
  out.push_back(d::Encode(o_right));
  out.push_back(d::Encode(o_label));
  return status;
}
constexpr std::array<automation::ArgInfo, 2> kArgs_IWidget_get_Level{{
    {"channel", automation::TypeCode::Short, "short", false},
    {"value", automation::TypeCode::Long, "long", true},
}};
automation::Status Invoke_IWidget_get_Level(automation::IDispatch* self,
    std::span<const automation::Variant> in, std::vector<automation::Variant>& out) {
  int16_t a_channel{};
  int32_t o_value{};
  const automation::Status status = [&]() -> automation::Status {
    auto* object = dynamic_cast<IWidget*>(self);
    if (object == nullptr) return automation::E_NOINTERFACE;
    if (in.size() != 1) return d::BadParamCount(1, in.size());
    if (auto s = d::Decode(in[0], &a_channel, "channel"); automation::Failed(s)) return s;
    return object->get_Level(a_channel, &o_value);
  }();
  out.clear();
  if (automation::Failed(status)) {
    o_value = decltype(o_value){};
  }
  out.push_back(d::Encode(o_value));
  return status;
}
constexpr std::array<automation::ArgInfo, 2> kArgs_IWidget_put_Level{{
    {"channel", automation::TypeCode::Short, "short", false},
    {"value", automation::TypeCode::Long, "long", false},
}};
automation::Status Invoke_IWidget_put_Level(automation::IDispatch* self,
    std::span<const automation::Variant> in, std::vector<automation::Variant>& out) {
  int16_t a_channel{};
  int32_t a_value{};
  const automation::Status status = [&]() -> automation::Status {
    auto* object = dynamic_cast<IWidget*>(self);
    if (object == nullptr) return automation::E_NOINTERFACE;
    if (in.size() != 2) return d::BadParamCount(2, in.size());
    if (auto s = d::Decode(in[0], &a_channel, "channel"); automation::Failed(s)) return s;
    if (auto s = d::Decode(in[1], &a_value, "value"); automation::Failed(s)) return s;
    return object->put_Level(a_channel, a_value);
  }();
  out.clear();
  return status;
}
constexpr std::array<automation::ArgInfo, 1> kArgs_IWidget_get_Parent{{
    {"value", automation::TypeCode::Object, "IWidget", true},
}};
automation::Status Invoke_IWidget_get_Parent(automation::IDispatch* self,
    std::span<const automation::Variant> in, std::vector<automation::Variant>& out) {
  automation::Ref<IWidget> o_value{};
  const automation::Status status = [&]() -> automation::Status {
    auto* object = dynamic_cast<IWidget*>(self);
    if (object == nullptr) return automation::E_NOINTERFACE;
    if (in.size() != 0) return d::BadParamCount(0, in.size());
    return object->get_Parent(&o_value);
  }();
  out.clear();
  if (automation::Failed(status)) {
    o_value = decltype(o_value){};
  }
  out.push_back(d::Encode(o_value));
  return status;
}
constexpr std::array<automation::ArgInfo, 2> kArgs_IWidget_Attach{{
    {"other", automation::TypeCode::Object, "IWidget", false},
    {"anything", automation::TypeCode::Object, "IDispatch", false},
}};
automation::Status Invoke_IWidget_Attach(automation::IDispatch* self,
    std::span<const automation::Variant> in, std::vector<automation::Variant>& out) {
  IWidget* a_other = nullptr;
  automation::IDispatch* a_anything = nullptr;
  const automation::Status status = [&]() -> automation::Status {
    auto* object = dynamic_cast<IWidget*>(self);
    if (object == nullptr) return automation::E_NOINTERFACE;
    if (in.size() != 2) return d::BadParamCount(2, in.size());
    if (auto s = d::Decode(in[0], &a_other, "other"); automation::Failed(s)) return s;
    if (auto s = d::Decode(in[1], &a_anything, "anything"); automation::Failed(s)) return s;
    return object->Attach(a_other, a_anything);
  }();
  out.clear();
  return status;
}
constexpr std::array<automation::ArgInfo, 0> kArgs_IWidget_Poke{{
}};
automation::Status Invoke_IWidget_Poke(automation::IDispatch* self,
    std::span<const automation::Variant> in, std::vector<automation::Variant>& out) {
  const automation::Status status = [&]() -> automation::Status {
    auto* object = dynamic_cast<IWidget*>(self);
    if (object == nullptr) return automation::E_NOINTERFACE;
    if (in.size() != 0) return d::BadParamCount(0, in.size());
    return object->Poke();
  }();
  out.clear();
  return status;
}
constexpr std::array<automation::ArgInfo, 1> kArgs_IWidget_Walk{{
    {"walker", automation::TypeCode::Object, "IEnumVariant", true},
}};
automation::Status Invoke_IWidget_Walk(automation::IDispatch* self,
    std::span<const automation::Variant> in, std::vector<automation::Variant>& out) {
  automation::Ref<automation::IEnumVariant> o_walker{};
  const automation::Status status = [&]() -> automation::Status {
    auto* object = dynamic_cast<IWidget*>(self);
    if (object == nullptr) return automation::E_NOINTERFACE;
    if (in.size() != 0) return d::BadParamCount(0, in.size());
    return object->Walk(&o_walker);
  }();
  out.clear();
  if (automation::Failed(status)) {
    o_walker = decltype(o_walker){};
  }
  out.push_back(d::Encode(o_walker));
  return status;
}
constexpr std::array<automation::ArgInfo, 1> kArgs_IWidget_get_Hint{{
    {"value", automation::TypeCode::String, "BSTR", true},
}};
automation::Status Invoke_IWidget_get_Hint(automation::IDispatch* self,
    std::span<const automation::Variant> in, std::vector<automation::Variant>& out) {
  std::string o_value{};
  const automation::Status status = [&]() -> automation::Status {
    auto* object = dynamic_cast<IWidget*>(self);
    if (object == nullptr) return automation::E_NOINTERFACE;
    if (in.size() != 0) return d::BadParamCount(0, in.size());
    return object->get_Hint(&o_value);
  }();
  out.clear();
  if (automation::Failed(status)) {
    o_value = decltype(o_value){};
  }
  out.push_back(d::Encode(o_value));
  return status;
}
constexpr std::array<automation::ArgInfo, 1> kArgs_IWidget_get_Quiet{{
    {"value", automation::TypeCode::Long, "long", true, "Flags"},
}};
automation::Status Invoke_IWidget_get_Quiet(automation::IDispatch* self,
    std::span<const automation::Variant> in, std::vector<automation::Variant>& out) {
  int32_t o_value{};
  const automation::Status status = [&]() -> automation::Status {
    auto* object = dynamic_cast<IWidget*>(self);
    if (object == nullptr) return automation::E_NOINTERFACE;
    if (in.size() != 0) return d::BadParamCount(0, in.size());
    return object->get_Quiet(&o_value);
  }();
  out.clear();
  if (automation::Failed(status)) {
    o_value = decltype(o_value){};
  }
  out.push_back(d::Encode(o_value));
  return status;
}
constexpr std::array<automation::ArgInfo, 1> kArgs_IWidget_Break{{
    {"how", automation::TypeCode::Long, "long", false, "Flags"},
}};
automation::Status Invoke_IWidget_Break(automation::IDispatch* self,
    std::span<const automation::Variant> in, std::vector<automation::Variant>& out) {
  int32_t a_how{};
  const automation::Status status = [&]() -> automation::Status {
    auto* object = dynamic_cast<IWidget*>(self);
    if (object == nullptr) return automation::E_NOINTERFACE;
    if (in.size() != 1) return d::BadParamCount(1, in.size());
    if (auto s = d::Decode(in[0], &a_how, "how"); automation::Failed(s)) return s;
    return object->Break(a_how);
  }();
  out.clear();
  return status;
}
constexpr std::array<automation::ArgInfo, 2> kArgs_IWidget_Tune{{
    {"step", automation::TypeCode::Short, "short", false},
    {"label", automation::TypeCode::String, "BSTR", false},
}};
automation::Status Invoke_IWidget_Tune(automation::IDispatch* self,
    std::span<const automation::Variant> in, std::vector<automation::Variant>& out) {
  int16_t a_step{};
  std::string a_label{};
  const automation::Status status = [&]() -> automation::Status {
    auto* object = dynamic_cast<IWidget*>(self);
    if (object == nullptr) return automation::E_NOINTERFACE;
    if (in.size() != 2) return d::BadParamCount(2, in.size());
    if (auto s = d::Decode(in[0], &a_step, "step"); automation::Failed(s)) return s;
    if (auto s = d::Decode(in[1], &a_label, "label"); automation::Failed(s)) return s;
    return object->Tune(a_step, a_label);
  }();
  out.clear();
  return status;
}
constexpr std::array<automation::ArgInfo, 1> kArgs_IWidget_get_Volume{{
    {"value", automation::TypeCode::Long, "long", true},
}};
automation::Status Invoke_IWidget_get_Volume(automation::IDispatch* self,
    std::span<const automation::Variant> in, std::vector<automation::Variant>& out) {
  int32_t o_value{};
  const automation::Status status = [&]() -> automation::Status {
    auto* object = dynamic_cast<IWidget*>(self);
    if (object == nullptr) return automation::E_NOINTERFACE;
    if (in.size() != 0) return d::BadParamCount(0, in.size());
    return object->get_Volume(&o_value);
  }();
  out.clear();
  if (automation::Failed(status)) {
    o_value = decltype(o_value){};
  }
  out.push_back(d::Encode(o_value));
  return status;
}
constexpr std::array<automation::ArgInfo, 1> kArgs_IWidget_put_Volume{{
    {"value", automation::TypeCode::Long, "long", false},
}};
automation::Status Invoke_IWidget_put_Volume(automation::IDispatch* self,
    std::span<const automation::Variant> in, std::vector<automation::Variant>& out) {
  int32_t a_value{};
  const automation::Status status = [&]() -> automation::Status {
    auto* object = dynamic_cast<IWidget*>(self);
    if (object == nullptr) return automation::E_NOINTERFACE;
    if (in.size() != 1) return d::BadParamCount(1, in.size());
    if (auto s = d::Decode(in[0], &a_value, "value"); automation::Failed(s)) return s;
    return object->put_Volume(a_value);
  }();
  out.clear();
  return status;
}
constexpr std::array<automation::ArgInfo, 1> kArgs_IWidget_put_Balance{{
    {"value", automation::TypeCode::Short, "short", false},
}};
automation::Status Invoke_IWidget_put_Balance(automation::IDispatch* self,
    std::span<const automation::Variant> in, std::vector<automation::Variant>& out) {
  int16_t a_value{};
  const automation::Status status = [&]() -> automation::Status {
    auto* object = dynamic_cast<IWidget*>(self);
    if (object == nullptr) return automation::E_NOINTERFACE;
    if (in.size() != 1) return d::BadParamCount(1, in.size());
    if (auto s = d::Decode(in[0], &a_value, "value"); automation::Failed(s)) return s;
    return object->put_Balance(a_value);
  }();
  out.clear();
  return status;
}

constexpr std::array<automation::DispatchMember, 19> kMembers_IWidget{{
    {"Color", "get_Color", 1, 7, automation::MemberKind::Get, kArgs_IWidget_get_Color, &Invoke_IWidget_get_Color},
    {"Color", "put_Color", 1, 8, automation::MemberKind::Put, kArgs_IWidget_put_Color, &Invoke_IWidget_put_Color},
    {"Name", "get_Name", 2, 9, automation::MemberKind::Get, kArgs_IWidget_get_Name, &Invoke_IWidget_get_Name},
    {"Name", "put_Name", 2, 10, automation::MemberKind::Put, kArgs_IWidget_put_Name, &Invoke_IWidget_put_Name},
    {"Resize", "Resize", 3, 11, automation::MemberKind::Method, kArgs_IWidget_Resize, &Invoke_IWidget_Resize},
    {"GetBounds", "GetBounds", 4, 12, automation::MemberKind::Method, kArgs_IWidget_GetBounds, &Invoke_IWidget_GetBounds},
    {"Level", "get_Level", 5, 13, automation::MemberKind::Get, kArgs_IWidget_get_Level, &Invoke_IWidget_get_Level},
    {"Level", "put_Level", 5, 14, automation::MemberKind::Put, kArgs_IWidget_put_Level, &Invoke_IWidget_put_Level},
    {"Parent", "get_Parent", 6, 15, automation::MemberKind::Get, kArgs_IWidget_get_Parent, &Invoke_IWidget_get_Parent},
    {"Attach", "Attach", 7, 16, automation::MemberKind::Method, kArgs_IWidget_Attach, &Invoke_IWidget_Attach},
    {"Poke", "Poke", 40, 17, automation::MemberKind::Method, kArgs_IWidget_Poke, &Invoke_IWidget_Poke},
    {"Walk", "Walk", 8, 18, automation::MemberKind::Method, kArgs_IWidget_Walk, &Invoke_IWidget_Walk},
    {"Hint", "get_Hint", 9, 19, automation::MemberKind::Get, kArgs_IWidget_get_Hint, &Invoke_IWidget_get_Hint},
    {"Quiet", "get_Quiet", 10, 20, automation::MemberKind::Get, kArgs_IWidget_get_Quiet, &Invoke_IWidget_get_Quiet},
    {"Break", "Break", 11, 21, automation::MemberKind::Method, kArgs_IWidget_Break, &Invoke_IWidget_Break},
    {"Tune", "Tune", 12, 22, automation::MemberKind::Method, kArgs_IWidget_Tune, &Invoke_IWidget_Tune},
    {"Volume", "get_Volume", 13, 23, automation::MemberKind::Get, kArgs_IWidget_get_Volume, &Invoke_IWidget_get_Volume},
    {"Volume", "put_Volume", 13, 24, automation::MemberKind::Put, kArgs_IWidget_put_Volume, &Invoke_IWidget_put_Volume},
    {"Balance", "put_Balance", 14, 25, automation::MemberKind::Put, kArgs_IWidget_put_Balance, &Invoke_IWidget_put_Balance},
}};

// IWidgets

constexpr std::array<automation::ArgInfo, 2> kArgs_IWidgets_Item{{
    {"Index", automation::TypeCode::Long, "int", false},
    {"result", automation::TypeCode::Object, "IWidget", true},
}};
automation::Status Invoke_IWidgets_Item(automation::IDispatch* self,
    std::span<const automation::Variant> in, std::vector<automation::Variant>& out) {
  int32_t a_Index{};
  automation::Ref<IWidget> o_result{};
  const automation::Status status = [&]() -> automation::Status {
    auto* object = dynamic_cast<IWidgets*>(self);
    if (object == nullptr) return automation::E_NOINTERFACE;
    if (in.size() != 1) return d::BadParamCount(1, in.size());
    if (auto s = d::Decode(in[0], &a_Index, "Index"); automation::Failed(s)) return s;
    return object->Item(a_Index, &o_result);
  }();
  out.clear();
  if (automation::Failed(status)) {
    o_result = decltype(o_result){};
  }
  out.push_back(d::Encode(o_result));
  return status;
}
constexpr std::array<automation::ArgInfo, 1> kArgs_IWidgets_Add{{
    {"item", automation::TypeCode::Object, "IWidget", false},
}};
automation::Status Invoke_IWidgets_Add(automation::IDispatch* self,
    std::span<const automation::Variant> in, std::vector<automation::Variant>& out) {
  IWidget* a_item = nullptr;
  const automation::Status status = [&]() -> automation::Status {
    auto* object = dynamic_cast<IWidgets*>(self);
    if (object == nullptr) return automation::E_NOINTERFACE;
    if (in.size() != 1) return d::BadParamCount(1, in.size());
    if (auto s = d::Decode(in[0], &a_item, "item"); automation::Failed(s)) return s;
    return object->Add(a_item);
  }();
  out.clear();
  return status;
}
constexpr std::array<automation::ArgInfo, 1> kArgs_IWidgets_get_Count{{
    {"value", automation::TypeCode::Long, "long", true},
}};
automation::Status Invoke_IWidgets_get_Count(automation::IDispatch* self,
    std::span<const automation::Variant> in, std::vector<automation::Variant>& out) {
  int32_t o_value{};
  const automation::Status status = [&]() -> automation::Status {
    auto* object = dynamic_cast<IWidgets*>(self);
    if (object == nullptr) return automation::E_NOINTERFACE;
    if (in.size() != 0) return d::BadParamCount(0, in.size());
    return object->get_Count(&o_value);
  }();
  out.clear();
  if (automation::Failed(status)) {
    o_value = decltype(o_value){};
  }
  out.push_back(d::Encode(o_value));
  return status;
}
constexpr std::array<automation::ArgInfo, 1> kArgs_IWidgets_Remove{{
    {"Index", automation::TypeCode::Long, "int", false},
}};
automation::Status Invoke_IWidgets_Remove(automation::IDispatch* self,
    std::span<const automation::Variant> in, std::vector<automation::Variant>& out) {
  int32_t a_Index{};
  const automation::Status status = [&]() -> automation::Status {
    auto* object = dynamic_cast<IWidgets*>(self);
    if (object == nullptr) return automation::E_NOINTERFACE;
    if (in.size() != 1) return d::BadParamCount(1, in.size());
    if (auto s = d::Decode(in[0], &a_Index, "Index"); automation::Failed(s)) return s;
    return object->Remove(a_Index);
  }();
  out.clear();
  return status;
}
constexpr std::array<automation::ArgInfo, 1> kArgs_IWidgets_get__NewEnum{{
    {"value", automation::TypeCode::Object, "IUnknown", true},
}};
automation::Status Invoke_IWidgets_get__NewEnum(automation::IDispatch* self,
    std::span<const automation::Variant> in, std::vector<automation::Variant>& out) {
  automation::Ref<automation::IDispatch> o_value{};
  const automation::Status status = [&]() -> automation::Status {
    auto* object = dynamic_cast<IWidgets*>(self);
    if (object == nullptr) return automation::E_NOINTERFACE;
    if (in.size() != 0) return d::BadParamCount(0, in.size());
    return object->get__NewEnum(&o_value);
  }();
  out.clear();
  if (automation::Failed(status)) {
    o_value = decltype(o_value){};
  }
  out.push_back(d::Encode(o_value));
  return status;
}

constexpr std::array<automation::DispatchMember, 5> kMembers_IWidgets{{
    {"Item", "Item", 0, 7, automation::MemberKind::Method, kArgs_IWidgets_Item, &Invoke_IWidgets_Item},
    {"Add", "Add", 1, 8, automation::MemberKind::Method, kArgs_IWidgets_Add, &Invoke_IWidgets_Add},
    {"Count", "get_Count", 2, 9, automation::MemberKind::Get, kArgs_IWidgets_get_Count, &Invoke_IWidgets_get_Count},
    {"Remove", "Remove", 3, 10, automation::MemberKind::Method, kArgs_IWidgets_Remove, &Invoke_IWidgets_Remove},
    {"_NewEnum", "get__NewEnum", -4, 11, automation::MemberKind::Get, kArgs_IWidgets_get__NewEnum, &Invoke_IWidgets_get__NewEnum},
}};

// _ISampleEvents

constexpr std::array<automation::ArgInfo, 2> kArgs__ISampleEvents_Changed{{
    {"index", automation::TypeCode::Short, "short", false},
    {"shade", automation::TypeCode::Enum, "Shade", false},
}};
automation::Status Invoke__ISampleEvents_Changed(automation::IDispatch* self,
    std::span<const automation::Variant> in, std::vector<automation::Variant>& out) {
  int16_t a_index{};
  Shade a_shade{};
  const automation::Status status = [&]() -> automation::Status {
    auto* object = dynamic_cast<_ISampleEvents*>(self);
    if (object == nullptr) return automation::E_NOINTERFACE;
    if (in.size() != 2) return d::BadParamCount(2, in.size());
    if (auto s = d::Decode(in[0], &a_index, "index"); automation::Failed(s)) return s;
    if (auto s = d::Decode(in[1], &a_shade, "shade"); automation::Failed(s)) return s;
    object->Changed(a_index, a_shade);
    return automation::S_OK;
  }();
  out.clear();
  return status;
}
constexpr std::array<automation::ArgInfo, 1> kArgs__ISampleEvents_Note{{
    {"text", automation::TypeCode::String, "BSTR", false},
}};
automation::Status Invoke__ISampleEvents_Note(automation::IDispatch* self,
    std::span<const automation::Variant> in, std::vector<automation::Variant>& out) {
  std::string a_text{};
  const automation::Status status = [&]() -> automation::Status {
    auto* object = dynamic_cast<_ISampleEvents*>(self);
    if (object == nullptr) return automation::E_NOINTERFACE;
    if (in.size() != 1) return d::BadParamCount(1, in.size());
    if (auto s = d::Decode(in[0], &a_text, "text"); automation::Failed(s)) return s;
    object->Note(a_text);
    return automation::S_OK;
  }();
  out.clear();
  return status;
}

constexpr std::array<automation::DispatchMember, 2> kMembers__ISampleEvents{{
    {"Changed", "Changed", 1, 7, automation::MemberKind::Method, kArgs__ISampleEvents_Changed, &Invoke__ISampleEvents_Changed},
    {"Note", "Note", 2, 8, automation::MemberKind::Method, kArgs__ISampleEvents_Note, &Invoke__ISampleEvents_Note},
}};

constexpr std::array<automation::DispatchTable, 3> kTables{{
    {"IWidget", kMembers_IWidget},
    {"IWidgets", kMembers_IWidgets},
    {"_ISampleEvents", kMembers__ISampleEvents},
}};

constexpr std::array<automation::ClassInfo, 3> kClasses{{
    {"Widget", "Sample.Widget", "Sample.Widget.1", "IWidget", "", true},
    {"Widgets", "Sample.WidgetList", "Sample.WidgetList.1", "IWidgets", "_ISampleEvents", false},
    {"knob", "Sample.knob", "Sample.knob.1", "IWidget", "", false},
}};

}  // namespace

const automation::DispatchTable* FindDispatchTable(std::string_view interfaceName) {
  return kTypeLibrary.FindTable(interfaceName);
}

std::span<const automation::DispatchTable> AllDispatchTables() { return kTables; }

const automation::ClassInfo* FindClass(std::string_view progid) {
  return kTypeLibrary.FindClass(progid);
}

std::span<const automation::ClassInfo> AllClasses() { return kClasses; }

}  // namespace sample
