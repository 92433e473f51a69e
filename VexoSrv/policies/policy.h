#pragma once

#include "VexoSrv/VexoSrv_defaults.h"
#include "automation/object.h"
#include "automation/status.h"

namespace vexosrv {

// One policy (every policy class shares this interface): it tells its identity;
// its other members answer E_NOTIMPL.
class Policy final : public automation::Object<IPolicyDefaults> {
 public:
  explicit Policy(ePolicy id) : id_(id) {}

 protected:
  automation::Status do_get_PolicyID(ePolicy* out) override {
    *out = id_;
    return automation::S_OK;
  }

 private:
  ePolicy id_;
};

}  // namespace vexosrv
