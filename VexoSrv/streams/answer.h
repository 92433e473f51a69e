#pragma once

#include "automation/status.h"

namespace vexosrv {

// A getter that cannot fail: the value through the result pointer, which the
// interface has already checked.
template <class T, class V>
automation::Status Answer(T* result, V value) {
  *result = static_cast<T>(value);
  return automation::S_OK;
}

}  // namespace vexosrv
