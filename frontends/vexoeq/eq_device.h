// The equalizer through kreq, loaded into this process from the program folder
// (libkreq.so, opened at run time: without it the window runs as a
// demonstration). Makes "Kreq.SimpleCfg" and "Kreq.SimpleEQ" and brings the
// band table up the way the window needs it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "automation/ref.h"
#include "frontends/vexoeq/band_sender.h"
#include "kreq/kreq_interfaces.h"

namespace automation::inproc {
class InProcLibrary;
}

namespace vexoeq {

class EqDevice final : public BandTarget {
 public:
  EqDevice();
  ~EqDevice() override;

  // Loads `folder`/lib`library`.so and connects: SimpleCfg and SimpleEQ made and
  // initialised with the driver required, the real band count (at most 10),
  // changes passed on to the driver and the user's settings, the bands loaded
  // from the user's settings, else the machine's, else the defaults. 0 when all
  // of it worked; otherwise the first failure's status, and `why()` says what.
  int32_t Connect(const std::filesystem::path& folder, const std::string& library = "kreq");

  bool connected() const { return connected_; }
  int bands() const { return bands_; }
  const std::string& why() const { return why_; }

  // The band's gain as the equalizer holds it (0 when it cannot be read).
  double Gain(int band) const;
  // The user's "SkinIndex" under "Skins"; false when it is not stored or cannot be read.
  bool ReadSkinIndex(int* index) const;
  void StoreSkinIndex(int index) const;
  // The bands into the user's settings.
  int32_t SaveBands() const;

  // BandTarget: straight to SimpleEQ (called from the sender's thread).
  int32_t SetGain(int band, double dB) override;
  int32_t SetFrequency(int band, int hertz) override;
  int32_t SetBandwidth(int band, double width) override;

 private:
  int32_t Fail(int32_t status, const std::string& what);

  std::unique_ptr<automation::inproc::InProcLibrary> library_;
  automation::Ref<kreq::ISimpleCfg> cfg_;
  automation::Ref<kreq::ISimpleEQ> eq_;
  bool connected_ = false;
  int bands_ = 0;
  std::string why_;
};

}  // namespace vexoeq
