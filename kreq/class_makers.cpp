#include "kreq/class_makers.h"

#include "kreq/passthru.h"
#include "kreq/presets.h"
#include "kreq/process_context.h"
#include "kreq/simple_eq.h"

namespace kreq {

namespace {

template <class T>
automation::Ref<automation::IDispatch> Make() {
  return automation::MakeRef<T>(MakeProcessContext());
}

constexpr automation::inproc::ClassMaker kMakers[] = {
    {"SimpleEQ", &Make<SimpleEQ>},
    {"Presets", &Make<Presets>},
    {"PassThru", &Make<PassThru>},
};

}  // namespace

std::span<const automation::inproc::ClassMaker> ClassMakers() { return kMakers; }

}  // namespace kreq
