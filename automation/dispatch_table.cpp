#include "automation/dispatch_table.h"

namespace automation {

const DispatchMember* DispatchTable::Find(std::string_view wireName) const {
  for (const DispatchMember& m : members) {
    if (m.wireName == wireName) return &m;
  }
  return nullptr;
}

Variant ZeroValue(TypeCode type) {
  switch (type) {
    case TypeCode::Void: return Variant();
    case TypeCode::Short: return Variant(int16_t{0});
    case TypeCode::Long:
    case TypeCode::Enum: return Variant(int32_t{0});
    case TypeCode::ULong: return Variant(uint32_t{0});
    case TypeCode::Float: return Variant(0.0f);
    case TypeCode::Double: return Variant(0.0);
    case TypeCode::String: return Variant(std::string());
    case TypeCode::Object: return Variant::NullObject();
  }
  return Variant();
}

}  // namespace automation
