// The library side of the entry point: a library lists how each of its classes is
// made and hands every call of its VexoCreateObject to CreateObject.
#pragma once

#include <span>
#include <string_view>

#include "automation/inproc/inproc_entry.h"
#include "automation/ref.h"
#include "automation/status.h"

namespace automation::inproc {

struct ClassMaker {
  std::string_view className;  // as the type library names the class ("SimpleEQ")
  Ref<IDispatch> (*make)();
};

// Finds `progid` in the library's class table (either program id, any ASCII case),
// makes the object with the class's maker and fills `result`.
Status CreateObject(const TypeLibrary& library, std::span<const ClassMaker> makers, const char* progid,
                    VexoInProcObject* result);

// The error-text reader handed to hosts (VexoInProcObject::takeErrorInfo).
size_t TakeErrorInfoInto(char* buffer, size_t capacity);

}  // namespace automation::inproc
