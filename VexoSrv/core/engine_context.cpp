/*
 * Implements every context interface by forwarding each call to the Application in app_. Each call
 * has a fixed answer once app_ is null: register reads give 0 and writes are dropped, settings
 * reads give -1 and report missing, and status calls answer E_UNEXPECTED. Lookups return null and
 * flags are false, except DigitalModel, which answers true. Requests bound for the driver go
 * through Driver(), which also treats a driver the Application marks absent as missing, so those
 * requests fail at once instead of waiting.
 */
#include "VexoSrv/core/engine_context.h"

#include "VexoSrv/core/application.h"
#include "VexoSrv/sensing/jack.h"
#include "automation/status.h"
#include "driver/command_set.h"
#include "driver/interface_brivanor_driver.h"
#include "settings/value.h"

namespace vexosrv {

using automation::Ref;

// A negative codec index is rejected before the cast to unsigned, where it would turn into a huge
// index.
uint16_t EngineContext::ReadField(int codecIndex, uint32_t pageRegister, int lowBit, int highBit) {
  if (app_ == nullptr || codecIndex < 0) return 0;
  return app_->registers().MaskedRead(static_cast<uint32_t>(codecIndex), pageRegister, lowBit, highBit);
}

void EngineContext::WriteField(int codecIndex, uint32_t pageRegister, uint32_t value, int lowBit, int highBit) {
  if (app_ == nullptr || codecIndex < 0) return;
  // The value is cut to its low 16 bits before MaskedWrite gets it.
  app_->registers().MaskedWrite(static_cast<uint32_t>(codecIndex), pageRegister, static_cast<uint16_t>(value),
                                lowBit, highBit, true);
}

// word is zeroed first, so callers see 0 whenever no Application is attached.
int EngineContext::ReadBiosWord(uint16_t* word) {
  *word = 0;
  if (app_ == nullptr) return automation::E_UNEXPECTED;
  return app_->registers().ReadBiosWord(word);
}

Ref<ICodec> EngineContext::CodecByIndex(int codecIndex) {
  Codecs* codecs = app_ != nullptr ? app_->codecs() : nullptr;
  // Negative or out-of-range indexes give a null reference instead of reaching at().
  if (codecs == nullptr || codecIndex < 0 || static_cast<size_t>(codecIndex) >= codecs->size()) return {};
  return codecs->at(static_cast<size_t>(codecIndex));
}

Ref<IJacks> EngineContext::Jacks() { return Ref<IJacks>(app_ != nullptr ? app_->jacks() : nullptr); }

// Maps a position in the jacks collection to that jack's own index. If the position is out of
// range or holds no Jack object, the position itself comes back; for example, position 7 with five
// jacks gives 7.
int EngineContext::JackKeyNumber(int position) {
  vexosrv::Jacks* jacks = app_ != nullptr ? app_->jacks() : nullptr;
  if (jacks == nullptr || position < 0 || static_cast<size_t>(position) >= jacks->size()) return position;
  const auto* jack = dynamic_cast<const Jack*>(jacks->at(static_cast<size_t>(position)).get());
  return jack != nullptr ? jack->index() : position;
}

int32_t EngineContext::ReadSetting(RegistrySelect rs, std::string_view key, std::string_view name, bool* missing) {
  if (app_ == nullptr) {
    if (missing != nullptr) *missing = true;
    return -1;
  }
  // missing is set here only on the path with no Application; otherwise the Application decides.
  return app_->ReadSetting(rs, key, name, missing);
}

int32_t EngineContext::WriteSetting(RegistrySelect rs, std::string_view key, std::string_view name, int32_t value) {
  return app_ != nullptr ? app_->WriteSetting(rs, key, name, value) : -1;
}

automation::Status EngineContext::TriggerPolicy(ePolicyTriggers trigger, int32_t first, int32_t second) {
  PolicyMgr* policies = app_ != nullptr ? app_->policyMgr() : nullptr;
  if (policies == nullptr) return automation::E_UNEXPECTED;
  return policies->Trigger(trigger, first, second);
}

// Without an Application, the model is taken to be digital.
bool EngineContext::DigitalModel() { return app_ == nullptr || app_->digitalModel(); }

void EngineContext::SendAlert(eAlertType type, int32_t subType, int32_t flags) {
  // The model sends only valid alert types, which the Application always takes.
  if (app_ != nullptr) (void)app_->SendAlertEvent(type, subType, flags);
}

void EngineContext::Trace(int32_t levelMask, const char* format, int32_t a1, int32_t a2, int32_t a3) {
  if (app_ != nullptr) app_->traceFilter().Trace(levelMask, format, a1, a2, a3);
}

bool EngineContext::AutoConfigOn() { return app_ != nullptr && app_->autoConfig(); }
bool EngineContext::NotifyOn() { return app_ != nullptr && app_->notify(); }
int32_t EngineContext::PollingPeriod() { return app_ != nullptr ? app_->pollingPeriod() : 0; }

bool EngineContext::ReadSettingText(RegistrySelect rs, std::string_view key, std::string_view name, int32_t maxBytes,
                                    std::string* text) {
  BrvRegistry* registry = app_ != nullptr ? app_->brvRegistry() : nullptr;
  // Only the store's kSuccess counts as a read; any other answer, or no registry at all, gives
  // false.
  return registry != nullptr && registry->store().GetString(rs, key, name, settings::kTypeText, text, maxBytes) ==
                                    settings::Store::kSuccess;
}

void EngineContext::SendJackChange(int16_t codecIndex, int16_t jackIndex, JackSense device) {
  if (app_ != nullptr) app_->SendJackChange(codecIndex, jackIndex, device);
}

std::shared_ptr<audio::WaveOutBackend> EngineContext::AudioBackend() {
  return app_ != nullptr ? app_->audioBackend() : nullptr;
}

std::shared_ptr<audio::SystemMixer> EngineContext::Mixer() {
  return app_ != nullptr ? app_->systemMixer() : nullptr;
}

int EngineContext::PluginControls(uint32_t code, std::array<uint8_t, 16>* block) {
  driver::CInterfaceBrivanorDriver* channel = Driver();
  if (channel == nullptr) return -1;
  // The block is copied as the request's input, and the answer is written back into the same
  // block; -1 means there is no usable driver.
  const std::array<uint8_t, 16> in = *block;
  return channel->SendRequest(code, in, *block);
}

Ref<IOsc> EngineContext::Osc() { return Ref<IOsc>(app_ != nullptr ? app_->child<IOsc>(Child::kOsc) : nullptr); }

Ref<IWaveOut> EngineContext::WaveOut() {
  return Ref<IWaveOut>(app_ != nullptr ? app_->child<IWaveOut>(Child::kWaveOut) : nullptr);
}

Ref<IJSOsc> EngineContext::JSOsc() {
  return Ref<IJSOsc>(app_ != nullptr ? app_->child<IJSOsc>(Child::kJSOsc) : nullptr);
}

automation::Status EngineContext::OwnerDeviceConfig(Ref<IDeviceConfig>* out) {
  if (app_ == nullptr) return automation::E_UNEXPECTED;
  const automation::Status s = app_->get_DeviceConfig(out);
  // A success that leaves out empty becomes E_FAIL, so on success the caller can rely on a
  // non-null object.
  return automation::Succeeded(s) && !*out ? automation::E_FAIL : s;
}

automation::Status EngineContext::OwnerPresetMgr(Ref<IPresetMgr>* out) {
  if (app_ == nullptr) return automation::E_UNEXPECTED;
  const automation::Status s = app_->get_PresetMgr(out);
  return automation::Succeeded(s) && !*out ? automation::E_FAIL : s;
}

bool EngineContext::DockPresent() {
  int32_t present = 0;
  // A failed read counts as no dock present.
  return ReadDockPresent(&present) && present != 0;
}

bool EngineContext::ReadDockPresent(int32_t* present) {
  *present = 0;
  // A failed read answers with the driver channel's error number, which is
  // positive: only S_OK is a reading.
  return app_ != nullptr && app_->get_DockPresent(present) == automation::S_OK;
}

DockType EngineContext::DockKind() {
  DockType type = dockNone;
  // type starts at dockNone, which is also the answer without an Application; the status of the
  // call is not checked.
  if (app_ != nullptr) (void)app_->get_DockType(&type);
  return type;
}

int EngineContext::SendSenseTone(bool on, uint32_t frequencyHz) {
  driver::CInterfaceBrivanorDriver* channel = Driver();
  if (channel == nullptr) return automation::E_UNEXPECTED;
  // Builds a test-tone control block and sends it through SendRequestGuarded with an empty second
  // buffer.
  const driver::PluginControlBytes block = driver::BuildTestToneBlock(on, frequencyHz);
  return channel->SendRequestGuarded(driver::IOCTL_PLUGIN_SET_CTRLS, block, {});
}

driver::CInterfaceBrivanorDriver* EngineContext::Driver() {
  // A driver the tick's check found silent counts as absent until it answers
  // again, as the paged registers do: each request to it would wait out its
  // timeout, and a preset load makes dozens of them.
  if (app_ == nullptr || !app_->driverPresent()) return nullptr;
  return app_->driverChannel();
}

settings::Store* EngineContext::SettingsStore() {
  // Null when there is no Application or no registry; otherwise the store the registry wraps.
  BrvRegistry* registry = app_ != nullptr ? app_->brvRegistry() : nullptr;
  return registry != nullptr ? &registry->store() : nullptr;
}

Ref<IEQ> EngineContext::EQ() { return Ref<IEQ>(app_ != nullptr ? app_->child<IEQ>(Child::kEQ) : nullptr); }

void EngineContext::Pause(std::chrono::milliseconds duration) {
  if (app_ != nullptr) app_->Pause(duration);
}

int EngineContext::Unreachable(uint32_t codecIndex) const {
  return app_ != nullptr ? app_->Unreachable(codecIndex) : 2;
}

void EngineContext::Record(LogID id, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  if (app_ != nullptr) app_->Record(id, a1, a2, a3, a4);
}

}  // namespace vexosrv
