// The function libVexoCtrl.so exports; everything else stays inside it.
#include "VexoCtrl/VexoCtrl_library.h"
#include "VexoCtrl/class_makers.h"
#include "automation/inproc/inproc_module.h"

extern "C" __attribute__((visibility("default"))) int32_t VexoCreateObject(const char* progid,
                                                                           VexoInProcObject* result) {
  return automation::inproc::CreateObject(vexoctrl::kTypeLibrary, vexoctrl::ClassMakers(), progid, result);
}
