/*
 * Keeps a copy of the server's jack and codec settings so the wizard can change them and later put
 * them back or make them permanent. Save fills the two vectors, and every other method works only
 * on what Save recorded, so Save must run first. Each server call goes through Check. Check hands
 * a failure to the report callback and lets the step carry on, so a step with some failed calls
 * still finishes.
 */
#include "frontends/SpkWiz/saved_settings.h"

namespace spkwiz {

using namespace vexosrv;
using automation::Succeeded;

namespace {
constexpr int kPlugged = 1;  // QuerySwitch: something is in the jack

// Only 0 and 1 pick a specific swap; every other dac value writes DACCSwap. So 2 writes C, and so
// would 7 or -1.
automation::Status PutSwap(proxy::Codec& codec, int dac, int32_t value) {
  switch (dac) {
    case 0:
      return codec.put_DACASwap(value);
    case 1:
      return codec.put_DACBSwap(value);
    default:
      return codec.put_DACCSwap(value);
  }
}
}  // namespace

// Successful calls pass silently. A failure is reported only when a callback was given, and it
// never stops the caller.
void SavedSettings::Check(const char* procedure, automation::Status status) const {
  if (!Succeeded(status) && report_) report_(procedure, status);
}

bool SavedSettings::Save(proxy::Application& app) {
  // Both vectors are emptied first. If a read fails, they end up empty or partly filled, never
  // holding the earlier copy.
  jacks_.clear();
  codecs_.clear();
  proxy::Codecs codecs;
  int32_t codecCount = 0;
  if (!Succeeded(app.get_Codecs(&codecs)) || !Succeeded(codecs.get_Count(&codecCount))) return false;
  for (int32_t i = 0; i < codecCount; ++i) {
    SavedCodec saved;
    // A failed item or property read is reported, but the entry is still kept, with default values
    // for whatever failed.
    Check("form_load", codecs.Item(i, &saved.codec));
    Check("form_load", saved.codec.get_DACASwap(&saved.swaps[0]));
    Check("form_load", saved.codec.get_DACBSwap(&saved.swaps[1]));
    Check("form_load", saved.codec.get_DACCSwap(&saved.swaps[2]));
    codecs_.push_back(std::move(saved));
  }
  proxy::Jacks jacks;
  int32_t jackCount = 0;
  if (!Succeeded(app.get_Jacks(&jacks)) || !Succeeded(jacks.get_Count(&jackCount))) return false;
  for (int32_t i = 0; i < jackCount; ++i) {
    SavedJack saved;
    // Entries are pushed in collection order, so index equals the entry's position in jacks_. The
    // window relies on this when it indexes jacks() with the numbers in its occupied list.
    saved.index = i;
    Check("form_load", jacks.Item(i, &saved.jack));
    // The getters fill enum-typed locals, and the values are then stored as int32_t. A failed
    // getter leaves jsNone or jsbmAllOff in place.
    JackSense mode = jsNone;
    JackSense configuration = jsNone;
    JackSenseBitmaps notify = jsbmAllOff;
    JackSenseBitmaps autoConfigure = jsbmAllOff;
    JackSenseBitmaps supported = jsbmAllOff;
    Check("form_load", saved.jack.get_DefaultSpeakerMode(&mode));
    Check("form_load", saved.jack.get_Configuration(&configuration));
    Check("form_load", saved.jack.get_Notify(&notify));
    Check("form_load", saved.jack.get_AutoConfigure(&autoConfigure));
    Check("form_load", saved.jack.get_SupportedDevices(&supported));
    // This is the codec number SetDacSwap later uses to pick which codec's swap to write.
    Check("form_load", saved.jack.get_ParentCodecIndex(&saved.codec));
    int32_t state = 0;
    Check("form_load", saved.jack.QuerySwitch(&state));
    saved.defaultSpeakerMode = mode;
    saved.configuration = configuration;
    saved.notify = notify;
    saved.autoConfigure = autoConfigure;
    saved.supportedDevices = supported;
    // Only a QuerySwitch state equal to kPlugged marks the jack as occupied. A failed query leaves
    // state at 0.
    saved.plugged = state == kPlugged;
    jacks_.push_back(std::move(saved));
  }
  return true;
}

// Codecs are written first, then jacks. A jack's configuration is always written back, but its
// speaker mode is written only when RestoresDefaultSpeakerMode accepts it. Notify and
// AutoConfigure are written only with notify, so identification can restore the settings while
// keeping them off.
void SavedSettings::Restore(bool notify) {
  for (SavedCodec& saved : codecs_) {
    for (int dac = 0; dac < 3; ++dac) Check("RestoreSettings", PutSwap(saved.codec, dac, saved.swaps[dac]));
  }
  for (SavedJack& saved : jacks_) {
    if (RestoresDefaultSpeakerMode(saved.defaultSpeakerMode)) {
      Check("RestoreSettings", saved.jack.put_DefaultSpeakerMode(static_cast<JackSense>(saved.defaultSpeakerMode)));
    }
    Check("RestoreSettings", saved.jack.put_Configuration(static_cast<JackSense>(saved.configuration)));
    if (notify) {
      Check("RestoreSettings", saved.jack.put_Notify(static_cast<JackSenseBitmaps>(saved.notify)));
      Check("RestoreSettings", saved.jack.put_AutoConfigure(static_cast<JackSenseBitmaps>(saved.autoConfigure)));
    }
  }
}

void SavedSettings::SetDacSwap(int16_t codec, int dac, int32_t value) {
  // An out-of-range codec number, negative or too large, is ignored without a report.
  if (codec < 0 || codec >= static_cast<int16_t>(codecs_.size())) return;
  Check("validateWhole", PutSwap(codecs_[codec].codec, dac, value));
}

void SavedSettings::NoSwapDacs() {
  for (SavedCodec& saved : codecs_) {
    for (int dac = 0; dac < 3; ++dac) Check("NoSwapDacs", PutSwap(saved.codec, dac, 0));
  }
}

void SavedSettings::MuteAllJacks() {
  for (SavedJack& saved : jacks_) Check("MuteAllJacks", saved.jack.put_Configuration(jsNone));
}

// Besides turning notification off, this wipes the previous answers, so a restart begins with
// every tip and ring at kNoSound.
void SavedSettings::SuspendJacks() {
  for (SavedJack& saved : jacks_) {
    Check("PopulateOccupiedJacksMatrix", saved.jack.put_Notify(jsbmAllOff));
    Check("PopulateOccupiedJacksMatrix", saved.jack.put_AutoConfigure(jsbmAllOff));
    saved.tip = kNoSound;
    saved.ring = kNoSound;
  }
}

// Notify and AutoConfigure get back the values Save read, undoing SuspendJacks. Configurations are
// left as they are now, so the identified setup is what gets stored.
void SavedSettings::KeepForGood() {
  for (SavedCodec& saved : codecs_) Check("saveToRegistry", saved.codec.SaveSettingsToRegistry());
  for (SavedJack& saved : jacks_) {
    Check("saveToRegistry", saved.jack.put_Notify(static_cast<JackSenseBitmaps>(saved.notify)));
    Check("saveToRegistry", saved.jack.put_AutoConfigure(static_cast<JackSenseBitmaps>(saved.autoConfigure)));
  }
}

}  // namespace spkwiz
