/*
 * CreateObject resolves a program id to a ClassMaker and passes the new object's single reference
 * to the host; TakeErrorInfoInto copies this thread's error text into a host buffer.
 */
#include "automation/inproc/inproc_module.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>

#include "automation/error_info.h"

namespace automation::inproc {

Status CreateObject(const TypeLibrary& library, std::span<const ClassMaker> makers, const char* progid,
                    VexoInProcObject* result) {
  if (progid == nullptr || result == nullptr) return E_POINTER;
  if (result->structSize != sizeof(VexoInProcObject)) return E_INVALIDARG;
  result->object = nullptr;
  // Filled before the class lookup, so a call with an unknown name still returns the descriptor
  // and the error reader.
  result->library = &library;
  result->takeErrorInfo = &TakeErrorInfoInto;
  const ClassInfo* info = library.FindClass(progid);
  if (info == nullptr) return REGDB_E_CLASSNOTREG;
  const auto maker = std::find_if(makers.begin(), makers.end(),
                                  [&](const ClassMaker& m) { return m.className == info->name; });
  if (maker == makers.end()) return REGDB_E_CLASSNOTREG;
  try {
    Ref<IDispatch> object = maker->make();
    if (!object) return E_OUTOFMEMORY;
    result->object = object.detach();
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
  return S_OK;
}

size_t TakeErrorInfoInto(char* buffer, size_t capacity) {
  const std::string text = TakeErrorInfo();
  if (buffer != nullptr && capacity > 0) {
    // With 10 bytes of text and capacity 4, 3 bytes and a terminator are copied and 10 is
    // returned; a null buffer or capacity 0 only reports the length, though the text is still
    // cleared.
    const size_t n = std::min(text.size(), capacity - 1);
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
  }
  return text.size();
}

}  // namespace automation::inproc
