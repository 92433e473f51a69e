// The codec's user settings under "JackSense2\Codec1".."Codec3".
#include "VexoSrv/hardware/codec.h"
#include "automation/status.h"

namespace vexosrv {

using automation::E_UNEXPECTED;
using automation::S_OK;
using automation::Status;

Status Codec::do_LoadSettingsFromRegistry() {
  if (!context_->HasOwner()) return E_UNEXPECTED;
  const std::string key = SettingsKey();
  auto read = [&](const char* name, int32_t* value) {
    bool missing = false;
    *value = context_->ReadSetting(kRegUserThenHKLM, key, name, &missing);
    return !missing;
  };
  // A stored value the codec refuses leaves the property as it is.
  int32_t v = 0;
  if (read("DacASwap", &v)) (void)put_DACASwap(v > 0 ? 1 : 0);
  if (read("DacBSwap", &v)) (void)put_DACBSwap(v > 0 ? 1 : 0);
  if (read("DacCSwap", &v)) (void)put_DACCSwap(v > 0 ? 1 : 0);
  if (read("Headphone3dB", &v)) (void)put_Headphone3dB(v > 0 ? 1 : 0);
  if (read("LineInSource", &v) && v != -1) (void)put_LineInputMuxSource(static_cast<pinInputMuxState>(v));
  if (read("MicInSource", &v) && v != -1) (void)put_MicInputMuxSource(static_cast<pinInputMuxState>(v));
  if (read("GpioMuxIndex", &v) && v != -1) (void)put_GpioMuxIndex(static_cast<GpioNames>(v));
  if (read("GpioMuxType", &v) && v != -1) (void)put_GpioMuxType(static_cast<GpioMuxTypes>(v));
  return S_OK;
}

Status Codec::do_SaveSettingsToRegistry() {
  if (!context_->HasOwner() || index_ < 0 || index_ > 2) return E_UNEXPECTED;
  const std::string key = SettingsKey();
  auto write = [&](const char* name, int32_t value) { context_->WriteSetting(kRegUser, key, name, value); };
  auto asFlag = [](int32_t value) { return value != 0 ? 1 : 0; };

  // A get that fails leaves the variable as it was, and that value is saved.
  int32_t v = 0;
  (void)get_DACASwap(&v);
  write("DacASwap", asFlag(v));
  (void)get_DACBSwap(&v);
  write("DacBSwap", asFlag(v));
  (void)get_DACCSwap(&v);
  write("DacCSwap", asFlag(v));
  (void)get_Headphone3dB(&v);
  write("Headphone3dB", asFlag(v));
  // A model without the input selectors leaves these at -1, which a load skips.
  pinInputMuxState source = static_cast<pinInputMuxState>(-1);
  (void)get_LineInputMuxSource(&source);
  write("LineInSource", source);
  source = static_cast<pinInputMuxState>(-1);
  (void)get_MicInputMuxSource(&source);
  write("MicInSource", source);
  GpioNames muxIndex = gpioUnassociated;
  (void)get_GpioMuxIndex(&muxIndex);
  write("GpioMuxIndex", muxIndex);
  GpioMuxTypes muxType = gmtNormal;
  (void)get_GpioMuxType(&muxType);
  // Saved under a name one letter longer than the one loaded: settings files in
  // the field were written this way, and changing either name would make stored
  // values appear or vanish on upgrade.
  write("GpioMuxTypes", muxType);
  return S_OK;
}

}  // namespace vexosrv
