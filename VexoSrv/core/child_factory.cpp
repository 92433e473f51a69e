/*
 * Default makers of the Application's children: generic children come from their children-table
 * row, while codecs and jacks are built directly on the context passed in.
 */
#include "VexoSrv/core/child_factory.h"

#include <utility>

#include "VexoSrv/hardware/codec.h"
#include "VexoSrv/sensing/jack.h"

namespace vexosrv {

using automation::MakeRef;
using automation::Ref;

Ref<automation::IDispatch> ChildFactory::Make(Child which, const ChildSupplies& supplies) {
  return ChildInfo(which).make(supplies);
}

Ref<Codec> ChildFactory::MakeCodec(std::shared_ptr<HardwareContext> context) {
  return MakeRef<Codec>(std::move(context));
}

Ref<IJack> ChildFactory::MakeJack(std::shared_ptr<SensingContext> context) {
  return MakeRef<Jack>(std::move(context));
}

}  // namespace vexosrv
