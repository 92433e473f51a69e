// An initialised Application on the in-process simulated codec, with its
// equalizer, bass manager, S/PDIF object and preset managers at hand, and the
// driver requests it made since a mark.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "VexoSrv/controls/bass_mgr.h"
#include "VexoSrv/controls/eq.h"
#include "VexoSrv/controls/eq_band.h"
#include "VexoSrv/controls/preset_mgr.h"
#include "VexoSrv/controls/spdif.h"
#include "settings/value.h"
#include "tests/VexoSrv/core/application_test_env.h"

namespace vexosrv::testing {

class ControlsTest : public ApplicationTest {
 protected:
  void SetUp() override {
    app_ = InitApp();
    ASSERT_TRUE(app_);
    eq_ = app_->child<EQ>(Child::kEQ);
    bass_ = app_->child<BassMgr>(Child::kBassMgr);
    spdif_ = app_->child<SPDIF>(Child::kSPDIF);
    ASSERT_NE(eq_, nullptr);
    ASSERT_NE(bass_, nullptr);
    ASSERT_NE(spdif_, nullptr);
    Mark();
  }

  // Forgets the requests and pauses so far.
  void Mark() {
    recorder_->sent.clear();
    pauses_.clear();
  }
  std::vector<SentRequest> Sent(uint32_t code) const {
    std::vector<SentRequest> found;
    for (const SentRequest& r : recorder_->sent) {
      if (r.code == code) found.push_back(r);
    }
    return found;
  }
  size_t Count(uint32_t code) const { return Sent(code).size(); }

  EQBand* Band(int index) const { return dynamic_cast<EQBand*>(eq_->bands()->at(static_cast<size_t>(index)).get()); }
  // What the driver holds now.
  const std::vector<driver::EqBandRecord>& DriverBands() const { return simulated_->dsp().blocks().eqBands; }
  driver::BassManagerBlock DriverBass() const { return *driver::ParseBassManager(simulated_->dsp().blocks().bass); }
  const driver::BassManagerBytes& DriverBassBytes() const { return simulated_->dsp().blocks().bass; }

  // A preset written into the machine tree as the product's installation does.
  void InstallValue(const std::string& key, const std::string& name, const settings::Value& value) {
    ASSERT_TRUE(store_->machineTree().SetValue("Software\\Brivanor\\" + key, name, value));
  }
  void InstallNumber(const std::string& key, const std::string& name, int32_t value) {
    InstallValue(key, name, settings::Value::Number(value));
  }

  automation::Ref<Application> app_;
  EQ* eq_ = nullptr;
  BassMgr* bass_ = nullptr;
  SPDIF* spdif_ = nullptr;
};

}  // namespace vexosrv::testing
