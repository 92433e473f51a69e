#pragma once

#include <cstdint>

#include "VexoSrv/VexoSrv_defaults.h"
#include "automation/object.h"

namespace vexosrv {

// One codec of the board. For now it knows only what the Application sets up:
// its index, whether it is disconnected (the dock codec while undocked) and the
// centre/LFE channel swap; the register-level model arrives with the hardware model.
class Codec final : public automation::Object<ICodecDefaults> {
 public:
  automation::Status Init(int16_t Index) override;
  automation::Status get_CodecIndex(int16_t* out) override;
  automation::Status get_Disconnected(Disconnects* out) override;
  automation::Status put_Disconnected(Disconnects value) override;
  automation::Status get_DACCSwap(int32_t* out) override;
  automation::Status put_DACCSwap(int32_t value) override;

  int16_t index() const { return index_; }
  Disconnects disconnected() const { return disconnected_; }

 private:
  int16_t index_ = 0;
  Disconnects disconnected_ = discNormal;
  int32_t dacCSwap_ = 0;
};

}  // namespace vexosrv
