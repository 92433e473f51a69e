/*
 * Loads the kreq equalizer library into the process and wraps its two objects, one for stored
 * settings and one for the bands. Connect must run first: it makes and initialises both objects,
 * reads the band count, and loads band settings from the user's store, then the machine's, then
 * the defaults. Each object call fills a result argument, and Result folds that result and the
 * call's status into one code where only 0 means success. Fail turns a failing code into a
 * readable reason in why_. The setters reach eq_ without checking it, so they need a successful
 * Connect.
 */
#include "frontends/vexoeq/eq_device.h"

#include <algorithm>
#include <cstdio>

#include "automation/inproc/inproc_library.h"
#include "automation/status.h"
#include "frontends/vexoeq/eq_rules.h"

namespace vexoeq {

namespace {
constexpr int32_t kUser = 0;     // bGlobal: the user's settings
constexpr int32_t kMachine = 1;  // bGlobal: the driver's (machine-wide) settings
constexpr int32_t kRegDword = 4;
constexpr const char* kSkinsKey = "Skins";
constexpr const char* kSkinIndex = "SkinIndex";

// A member's own answer: its status when that failed, else the result argument
// (read through the pointer, after the call has filled it).
int32_t Result(automation::Status status, const int32_t* hres) {
  // A call that succeeds but leaves a nonzero result still counts as a failure, because every
  // caller tests for != 0.
  return automation::Failed(status) ? static_cast<int32_t>(status) : *hres;
}
}  // namespace

EqDevice::EqDevice() = default;
EqDevice::~EqDevice() = default;

int32_t EqDevice::Fail(int32_t status, const std::string& what) {
  char code[16];
  // For example, a status of -1 is written as "0xFFFFFFFF".
  std::snprintf(code, sizeof code, "0x%08X", static_cast<uint32_t>(status));
  why_ = what + " (" + code + ")";
  if (library_) {
    const std::string text = library_->TakeErrorInfo();
    if (!text.empty()) why_ += ": " + text;
  }
  // A zero status becomes E_FAIL, so Fail never hands back a value that reads as success.
  return status != 0 ? status : static_cast<int32_t>(automation::E_FAIL);
}

int32_t EqDevice::Connect(const std::filesystem::path& folder, const std::string& library) {
  std::string error;
  library_ = automation::inproc::InProcLibrary::Load(folder, library, &error);
  if (!library_) {
    // Load fills `error` when it returns no library, so why_ holds that message.
    why_ = error;
    // Any nonzero result from Connect puts the window into demonstration mode.
    return static_cast<int32_t>(automation::REGDB_E_CLASSNOTREG);
  }
  automation::Ref<automation::IDispatch> made;
  automation::Status status = library_->Create("Kreq.SimpleCfg", &made);
  if (automation::Failed(status)) return Fail(static_cast<int32_t>(status), "Kreq.SimpleCfg cannot be made");
  // The entry point hands over one reference to the class's only interface.
  cfg_ = automation::Ref<kreq::ISimpleCfg>::Adopt(static_cast<kreq::ISimpleCfg*>(made.detach()));
  // One hres serves every call below; each call fills it before Result reads it.
  int32_t hres = 0;
  if (int32_t r = Result(cfg_->Init(1, &hres), &hres); r != 0) return Fail(r, "SimpleCfg.Init");

  // `made` is empty again because detach released it, so Create can fill it afresh.
  status = library_->Create("Kreq.SimpleEQ", &made);
  if (automation::Failed(status)) return Fail(static_cast<int32_t>(status), "Kreq.SimpleEQ cannot be made");
  eq_ = automation::Ref<kreq::ISimpleEQ>::Adopt(static_cast<kreq::ISimpleEQ*>(made.detach()));
  if (int32_t r = Result(eq_->Init(1, kMaxBands, &hres), &hres); r != 0) return Fail(r, "SimpleEQ.Init");

  int32_t count = 0;
  (void)eq_->GetRealBandCount(&count);
  // A failed count read leaves count at 0. The clamp keeps bands_ within the window's kMaxBands
  // band columns.
  bands_ = std::clamp(count, 0, kMaxBands);
  (void)eq_->SetDeviceAutoPropagationMode(1);
  (void)eq_->SetRegistryAutoPropagationMode(1, kUser);

  // This is the fallback chain: a failure from the user's settings tries the machine's, and a
  // failure there tries the defaults.
  int32_t loaded = Result(eq_->LoadBandSettingsFromRegistry(kUser, &hres), &hres);
  if (loaded != 0) loaded = Result(eq_->LoadBandSettingsFromRegistry(kMachine, &hres), &hres);
  if (loaded != 0) loaded = Result(eq_->LoadDefaultBandSettings(&hres), &hres);
  if (loaded != 0) return Fail(loaded, "no band settings could be loaded");
  // connected_ is set only here, so every early return leaves it false.
  connected_ = true;
  return 0;
}

double EqDevice::Gain(int band) const {
  double gain = 0;
  // A missing eq_ and a failed read both give 0, which cannot be told apart from a real 0 dB gain.
  if (!eq_ || automation::Failed(eq_->GetEqGain(band, &gain))) return 0;
  return gain;
}

bool EqDevice::ReadSkinIndex(int* index) const {
  if (!cfg_) return false;
  int32_t type = 0;
  int32_t data = 0;
  int32_t hres = 0;
  // The data buffer is 4 bytes for one int32, and the returned type is not checked. Any failure,
  // including a missing value, gives false.
  if (Result(cfg_->GetValue(kUser, kSkinsKey, kSkinIndex, &type, &data, 4, &hres), &hres) != 0) return false;
  *index = data;
  return true;
}

void EqDevice::StoreSkinIndex(int index) const {
  if (!cfg_) return;
  int32_t hres = 0;
  (void)cfg_->SetValue(kUser, kSkinsKey, kSkinIndex, kRegDword, index, 4, &hres);
}

int32_t EqDevice::SaveBands() const {
  // Returns E_FAIL without a connected equalizer.
  if (!eq_) return static_cast<int32_t>(automation::E_FAIL);
  int32_t hres = 0;
  return Result(eq_->SaveBandSettingsToRegistry(kUser, &hres), &hres);
}

int32_t EqDevice::SetGain(int band, double dB) {
  int32_t hres = 0;
  // Needs eq_ from a successful Connect. It is called on the sender's thread.
  return Result(eq_->SetEqGain(band, dB, &hres), &hres);
}

int32_t EqDevice::SetFrequency(int band, int hertz) {
  int32_t hres = 0;
  return Result(eq_->SetEqFrequency(band, hertz, &hres), &hres);
}

int32_t EqDevice::SetBandwidth(int band, double width) {
  int32_t hres = 0;
  return Result(eq_->SetEqBw(band, width, &hres), &hres);
}

}  // namespace vexoeq
