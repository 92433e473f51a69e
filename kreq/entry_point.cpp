// The functions libkreq.so exports; everything else stays inside it.
#include "automation/inproc/inproc_module.h"
#include "kreq/class_makers.h"
#include "kreq/kreq_library.h"

extern "C" __attribute__((visibility("default"))) int32_t VexoCreateObject(const char* progid,
                                                                           VexoInProcObject* result) {
  return automation::inproc::CreateObject(kreq::kTypeLibrary, kreq::ClassMakers(), progid, result);
}
