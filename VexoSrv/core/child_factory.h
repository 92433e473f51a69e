#pragma once

#include <memory>

#include "VexoSrv/VexoSrv_interfaces.h"
#include "VexoSrv/core/application_children.h"
#include "automation/ref.h"

namespace vexosrv {

class Codec;
class HardwareContext;
class SensingContext;

// Makes the Application's children, its codecs and its jacks. The Application
// asks for each child by itself so a child that cannot be made fails only its
// own step; tests substitute a factory to provoke those failures or to record
// what a child is asked. A null result means "could not create".
class ChildFactory {
 public:
  virtual ~ChildFactory() = default;

  // By default the child's row of the children table makes it.
  virtual automation::Ref<automation::IDispatch> Make(Child which, const ChildSupplies& supplies);
  virtual automation::Ref<Codec> MakeCodec(std::shared_ptr<HardwareContext> context);
  virtual automation::Ref<IJack> MakeJack(std::shared_ptr<SensingContext> context);
};

}  // namespace vexosrv
