// generated from tools/typelibgen/sample/Sample.idl by tools/typelibgen; do not edit
#pragma once

#include "Sample/Sample_interfaces.h"

namespace sample {

class IWidgetDefaults : public IWidget {
 public:
  automation::Status get_Color(Shade*) override { return automation::E_NOTIMPL; }
  automation::Status put_Color(Shade) override { return automation::E_NOTIMPL; }
  automation::Status get_Name(std::string*) override { return automation::E_NOTIMPL; }
  automation::Status put_Name(const std::string&) override { return automation::E_NOTIMPL; }
  automation::Status Resize(int16_t, float, double*) override { return automation::E_NOTIMPL; }
  automation::Status GetBounds(int32_t*, uint32_t*, std::string*) override { return automation::E_NOTIMPL; }
  automation::Status get_Level(int16_t, int32_t*) override { return automation::E_NOTIMPL; }
  automation::Status put_Level(int16_t, int32_t) override { return automation::E_NOTIMPL; }
  automation::Status get_Parent(automation::Ref<IWidget>*) override { return automation::E_NOTIMPL; }
  automation::Status Attach(IWidget*, automation::IDispatch*) override { return automation::E_NOTIMPL; }
  automation::Status Poke() override { return automation::E_NOTIMPL; }
  automation::Status Walk(automation::Ref<automation::IEnumVariant>*) override { return automation::E_NOTIMPL; }
};

class IWidgetsDefaults : public IWidgets {
 public:
  automation::Status Item(int32_t, automation::Ref<IWidget>*) override { return automation::E_NOTIMPL; }
  automation::Status Add(IWidget*) override { return automation::E_NOTIMPL; }
  automation::Status get_Count(int32_t*) override { return automation::E_NOTIMPL; }
  automation::Status Remove(int32_t) override { return automation::E_NOTIMPL; }
  automation::Status get__NewEnum(automation::Ref<automation::IDispatch>*) override { return automation::E_NOTIMPL; }
};

}  // namespace sample
