// The mixer's destination and source lines.
#include "VexoSrv/streams/mixer_dest_line.h"
#include "VexoSrv/streams/mixer_source_line.h"
#include "automation/error_info.h"

namespace vexosrv {

using automation::DISP_E_EXCEPTION;
using automation::Error;
using automation::MakeRef;
using automation::Ref;
using automation::S_OK;
using automation::Status;

Status MixerDestLine::do_Init(int32_t hMixer, int32_t destLineIndex) {
  // Both collections are made before the destination lookup, so get_MixerSourceLines answers even
  // when that lookup fails.
  sourceLines_ = MakeRef<MixerSourceLines>();
  if (!sourceLines_) return Error(DISP_E_EXCEPTION, "Error creating MixerSourceLines collection");
  controls_ = MakeRef<MixerLineControls>();
  if (!controls_) return Error(DISP_E_EXCEPTION, "Error creating MixerLineControls collection");
  uint32_t connections = 0;
  audio::SystemMixer::Component component{};
  // A missing mixer or a negative index fails before the mixer is asked, so -1 never reaches it as
  // a large unsigned number.
  if (!mixer_ || destLineIndex < 0 ||
      mixer_->Destination(hMixer, static_cast<uint32_t>(destLineIndex), &connections, &component) < 0) {
    return Error(DISP_E_EXCEPTION, "Error getting destination line");
  }
  // A source line that fails ends Init; the lines added so far stay.
  for (uint32_t s = 0; s < connections; ++s) {
    // Each source line shares the destination's mixer.
    Ref<MixerSourceLine> line = MakeRef<MixerSourceLine>(mixer_);
    if (!line) return Error(DISP_E_EXCEPTION, "Error creating MixerSourceLine");
    if (automation::Failed(line->Init(hMixer, destLineIndex, static_cast<int32_t>(s)))) {
      return Error(DISP_E_EXCEPTION, "Error initializing MixerSourceLine");
    }
    // A failing Add returns its own status instead of DISP_E_EXCEPTION.
    if (const Status added = sourceLines_->Add(line.get()); automation::Failed(added)) return added;
  }
  return S_OK;
}

Status MixerDestLine::do_get_MixerSourceLines(Ref<IMixerSourceLines>* value) {
  // This is null only before Init, or when making the collection failed.
  if (!sourceLines_) return Error(DISP_E_EXCEPTION, "MixerSourceLines not initialized");
  *value = Ref<IMixerSourceLines>(sourceLines_.get());
  return S_OK;
}

Status MixerSourceLine::do_Init(int32_t hMixer, int32_t destLineIndex, int32_t srcLineIndex) {
  // Making the control collection is the only step whose failure makes this Init fail.
  controls_ = MakeRef<MixerLineControls>();
  if (!controls_) return Error(DISP_E_EXCEPTION, "Error creating MixerLineControls collection");
  // What the mixer says about the line is not kept; a line it does not know is no failure.
  std::string name;
  // A negative index skips the lookup and still succeeds.
  if (mixer_ && destLineIndex >= 0 && srcLineIndex >= 0) {
    (void)mixer_->Source(hMixer, static_cast<uint32_t>(destLineIndex), static_cast<uint32_t>(srcLineIndex), &name);
  }
  return S_OK;
}

}  // namespace vexosrv
