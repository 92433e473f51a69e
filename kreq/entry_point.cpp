// The functions libkreq.so exports; everything else stays inside it.
#include "automation/inproc/inproc_module.h"
#include "kreq/class_makers.h"
#include "kreq/kreq_library.h"
#include "kreq/passthru.h"
#include "kreq/process_context.h"

extern "C" __attribute__((visibility("default"))) int32_t VexoCreateObject(const char* progid,
                                                                           VexoInProcObject* result) {
  return automation::inproc::CreateObject(kreq::kTypeLibrary, kreq::ClassMakers(), progid, result);
}

// For a host that loads the library by name and calls an entry with these four
// arguments (a log-on command, say): sends the stored passthrough choice again and
// rewrites the log-on entry. The arguments are not used.
extern "C" __attribute__((visibility("default"))) void PassThruSynchronize(void* window, void* instance,
                                                                           const char* commandLine, int show) {
  automation::Ref<kreq::PassThru> passThru = automation::MakeRef<kreq::PassThru>(kreq::MakeProcessContext());
  (void)passThru->Synchronize();  // always succeeds
}
