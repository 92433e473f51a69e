// generated from tools/typelibgen/sample/Sample.idl by tools/typelibgen; do not edit
#pragma once

#include "Sample/Sample_interfaces.h"

namespace sample {

class IWidgetDefaults : public IWidget {
 protected:
  automation::Status do_get_Color(Shade*) override { return automation::E_NOTIMPL; }
  automation::Status do_put_Color(Shade) override { return automation::E_NOTIMPL; }
  automation::Status do_get_Name(std::string*) override { return automation::E_NOTIMPL; }
  automation::Status do_put_Name(const std::string&) override { return automation::E_NOTIMPL; }
  automation::Status do_Resize(int16_t, float, double*) override { return automation::E_NOTIMPL; }
  automation::Status do_GetBounds(int32_t*, uint32_t*, std::string*) override { return automation::E_NOTIMPL; }
  automation::Status do_get_Level(int16_t, int32_t*) override { return automation::E_NOTIMPL; }
  automation::Status do_put_Level(int16_t, int32_t) override { return automation::E_NOTIMPL; }
  automation::Status do_get_Parent(automation::Ref<IWidget>*) override { return automation::E_NOTIMPL; }
  automation::Status do_Attach(IWidget*, automation::IDispatch*) override { return automation::E_NOTIMPL; }
  automation::Status do_Poke() override { return automation::E_NOTIMPL; }
  automation::Status do_Walk(automation::Ref<automation::IEnumVariant>*) override { return automation::E_NOTIMPL; }
  automation::Status do_get_Hint(std::string*) override { return automation::E_NOTIMPL; }
  automation::Status do_get_Quiet(int32_t*) override { return automation::E_NOTIMPL; }
  automation::Status do_Break(int32_t) override { return automation::E_NOTIMPL; }
  automation::Status do_Tune(int16_t, const std::string&) override { return automation::E_NOTIMPL; }
  automation::Status do_get_Volume(int32_t*) override { return automation::E_NOTIMPL; }
  automation::Status do_put_Volume(int32_t) override { return automation::E_NOTIMPL; }
  automation::Status do_put_Balance(int16_t) override { return automation::E_NOTIMPL; }
};

class IWidgetsDefaults : public IWidgets {
 protected:
  automation::Status do_Item(int32_t, automation::Ref<IWidget>*) override { return automation::E_NOTIMPL; }
  automation::Status do_Add(IWidget*) override { return automation::E_NOTIMPL; }
  automation::Status do_get_Count(int32_t*) override { return automation::E_NOTIMPL; }
  automation::Status do_Remove(int32_t) override { return automation::E_NOTIMPL; }
  automation::Status do_get__NewEnum(automation::Ref<automation::IDispatch>*) override { return automation::E_NOTIMPL; }
};

}  // namespace sample
