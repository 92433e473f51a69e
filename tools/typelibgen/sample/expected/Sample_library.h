// generated from tools/typelibgen/sample/Sample.idl by tools/typelibgen; do not edit
#pragma once

#include "automation/type_library.h"

namespace sample {

// The Sample library as a server serves it and a client speaks it.
extern const automation::TypeLibrary kTypeLibrary;

}  // namespace sample
