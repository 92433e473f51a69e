#pragma once

#include "automation/status.h"

namespace automation {

// A getter's usual answer: E_POINTER for a missing result location, else the value.
template <class T>
Status Report(const T& field, T* out) {
  if (out == nullptr) return E_POINTER;
  *out = field;
  return S_OK;
}

}  // namespace automation
