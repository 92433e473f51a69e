// The one C entry point every in-process library exports: it makes an object of
// the library by programmatic name ("Kreq.SimpleEQ", "Kreq.SimpleEQ.1"), the
// in-process counterpart of a server's class factory. The host gets the object,
// the library's type-library descriptor (whose dispatch tables drive the object)
// and a way to read the library's per-thread error text. docs/libraries.md.
#pragma once

#include <cstddef>
#include <cstdint>

#include "automation/dispatch_object.h"
#include "automation/type_library.h"

extern "C" {

// Filled by the entry point. The host sets `structSize` to sizeof(VexoInProcObject)
// first, so a later, larger form of the record can be told apart.
struct VexoInProcObject {
  uint32_t structSize;
  // One reference, the caller's to release; null on failure.
  automation::IDispatch* object;
  // The library's descriptor; it lives as long as the library stays loaded.
  const automation::TypeLibrary* library;
  // Copies the error text the library's last failing call on this thread set
  // (and clears it) into `buffer`, cut to `capacity` - 1 bytes and terminated;
  // returns the whole text's length. The library keeps its own error text, so a
  // host reads it here, not through its own runtime.
  size_t (*takeErrorInfo)(char* buffer, size_t capacity);
};

// 0 (S_OK) with `result` filled; E_POINTER for a null argument, E_INVALIDARG for a
// record of another size, REGDB_E_CLASSNOTREG for a name the library does not
// register, E_OUTOFMEMORY when the object cannot be made.
using VexoCreateObjectFunction = int32_t (*)(const char* progid, VexoInProcObject* result);
}

namespace automation::inproc {

inline constexpr const char* kCreateObjectSymbol = "VexoCreateObject";

}  // namespace automation::inproc
