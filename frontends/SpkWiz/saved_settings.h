#pragma once

#include <array>
#include <functional>
#include <vector>

#include "VexoSrv/VexoSrv_proxies.h"
#include "frontends/SpkWiz/spkwiz_rules.h"

namespace spkwiz {

// A jack as found at start, and what the user said about its two channels.
struct SavedJack {
  vexosrv::proxy::Jack jack;
  int index = 0;
  int32_t defaultSpeakerMode = vexosrv::jsNone;
  int32_t configuration = vexosrv::jsNone;
  int32_t notify = 0;
  int32_t autoConfigure = 0;
  int32_t supportedDevices = 0;
  int16_t codec = 0;
  bool plugged = false;
  int tip = kNoSound;   // left channel
  int ring = kNoSound;  // right channel
};

// A codec's three DAC swaps as found at start.
struct SavedCodec {
  vexosrv::proxy::Codec codec;
  std::array<int32_t, 3> swaps{};
};

// Reports a failed server call by the name of the step it was in; the step goes on.
using ErrorReport = std::function<void(const char* procedure, automation::Status status)>;

// The jacks' and codecs' settings the wizard changes, kept to be put back.
class SavedSettings {
 public:
  explicit SavedSettings(ErrorReport report) : report_(std::move(report)) {}

  // Reads every jack's and codec's settings. False when the collections cannot be read.
  bool Save(vexosrv::proxy::Application& app);
  // Puts the swaps and configurations back (speaker modes only for speaker jacks),
  // and Notify/AutoConfigure when `notify`.
  void Restore(bool notify);

  void SetDacSwap(int16_t codec, int dac, int32_t value);
  void NoSwapDacs();
  // Every jack silent: the sound comes out only where the wizard sends it.
  void MuteAllJacks();
  // Notification and automatic configuration off while the user answers.
  void SuspendJacks();
  // Notify and AutoConfigure as saved, and every codec's settings stored.
  void KeepForGood();

  std::vector<SavedJack>& jacks() { return jacks_; }
  std::vector<SavedCodec>& codecs() { return codecs_; }

 private:
  void Check(const char* procedure, automation::Status status) const;

  ErrorReport report_;
  std::vector<SavedJack> jacks_;
  std::vector<SavedCodec> codecs_;
};

}  // namespace spkwiz
