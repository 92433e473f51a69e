#include "VexoSrv/hardware/codec.h"

#include "automation/status.h"

namespace vexosrv {

using automation::E_POINTER;
using automation::S_OK;
using automation::Status;

Status Codec::Init(int16_t Index) {
  index_ = Index;
  return S_OK;
}

Status Codec::get_CodecIndex(int16_t* out) {
  if (out == nullptr) return E_POINTER;
  *out = index_;
  return S_OK;
}

Status Codec::get_Disconnected(Disconnects* out) {
  if (out == nullptr) return E_POINTER;
  *out = disconnected_;
  return S_OK;
}

Status Codec::put_Disconnected(Disconnects value) {
  disconnected_ = value;
  return S_OK;
}

Status Codec::get_DACCSwap(int32_t* out) {
  if (out == nullptr) return E_POINTER;
  *out = dacCSwap_;
  return S_OK;
}

Status Codec::put_DACCSwap(int32_t value) {
  dacCSwap_ = value > 0 ? 1 : 0;
  return S_OK;
}

}  // namespace vexosrv
