/*
 * Maps each automation class name to a function that makes a new object of that class. ClassMakers
 * hands this table to the in-process object creation that libkreq.so exports, which looks up the
 * requested name in it.
 */
#include "kreq/class_makers.h"

#include "kreq/dynamics_ctrl.h"
#include "kreq/kreq_bass_mgr.h"
#include "kreq/passthru.h"
#include "kreq/presets.h"
#include "kreq/private_eq.h"
#include "kreq/process_context.h"
#include "kreq/simple_eq.h"
#include "kreq/simple_settings.h"
#include "kreq/spreader.h"

namespace kreq {

namespace {

// Calls MakeProcessContext each time an object is made and passes its result to the class's
// constructor.
template <class T>
automation::Ref<automation::IDispatch> Make() {
  return automation::MakeRef<T>(MakeProcessContext());
}

// KreqEQBands is made with no context at all, unlike every other class in the table.
template <class T>
automation::Ref<automation::IDispatch> MakeCollection() {
  return automation::MakeRef<T>();
}

constexpr automation::inproc::ClassMaker kMakers[] = {
    {"SimpleEQ", &Make<SimpleEQ>},
    {"Presets", &Make<Presets>},
    {"PassThru", &Make<PassThru>},
    {"DynamicsCtrl", &Make<DynamicsCtrl>},
    {"Spreader", &Make<Spreader>},
    {"KreqBassMgr", &Make<KreqBassMgr>},
    {"KreqEQBand", &Make<KreqEQBand>},
    {"KreqEQBands", &MakeCollection<KreqEQBands>},
    {"EQPrivate", &Make<EQPrivate>},
    {"SimpleSPDIF", &Make<SimpleSPDIF>},
    {"SimpleCfg", &Make<SimpleCfg>},
};

}  // namespace

// The span views a static array, so it stays valid for the whole life of the program.
std::span<const automation::inproc::ClassMaker> ClassMakers() { return kMakers; }

}  // namespace kreq
