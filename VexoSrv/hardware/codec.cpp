// The codec's lifecycle and identity: Init, the GPIO lines and pin groups it
// owns, and the fields that only report what Init found.
#include "VexoSrv/hardware/codec.h"


#include "VexoSrv/hardware/gpio.h"
#include "VexoSrv/hardware/gpios.h"
#include "VexoSrv/hardware/pin.h"
#include "VexoSrv/hardware/pins.h"
#include "automation/collection.h"
#include "automation/status.h"

namespace vexosrv {

using automation::E_INVALIDARG;
using automation::E_UNEXPECTED;
using automation::MakeRef;
using automation::Ref;
using automation::S_OK;
using automation::Status;

namespace {

constexpr int kGpioCount = 7;
constexpr int kPinCount = 15;

// Which GPIO lines a codec model has, by GpioNames order.
constexpr bool kGpioPresent[3][kGpioCount] = {
    {false, false, false, false, false, false, true},  // other models
    {true, true, false, false, true, true, true},      // kCodecModel07
    {true, true, true, true, true, true, true},        // kCodecModel09
};

int GpioPresenceRow(AC97CodecID chip) {
  if (chip == kCodecModel07) return 1;
  if (chip == kCodecModel09) return 2;
  return 0;
}

}  // namespace

Codec::Codec(std::shared_ptr<HardwareContext> context)
    : context_(std::move(context)),
      jacks_(MakeRef<automation::Collection<IJacks, IJack>>()),
      pins_(MakeRef<Pins>()),
      gpios_(MakeRef<GPIOs>()) {}

Codec::~Codec() = default;

bool Codec::HasGpioLine(int line) const {
  return line >= 0 && line < kGpioCount && kGpioPresent[GpioPresenceRow(chipId_)][line];
}

std::string Codec::SettingsKey() const { return "JackSense2\\Codec" + std::to_string(index_ + 1); }

Status Codec::do_Init(int16_t Index) {
  if (typeRevId_ != -1) return E_UNEXPECTED;
  if (Index < 0 || Index > 2) return E_INVALIDARG;
  index_ = Index;

  if (disconnected_ == discUndocked) {
    // The chip is out of reach: report the dock codec the boards carry.
    chipId_ = kCodecModel09;
    mfrId_ = kBrivanor;
    typeRevId_ = 0;
    svid_ = ssid_ = 0;
    ac97Level_ = kRevID23;
    classCode_ = revision_ = 0;
  } else {
    ReadIdentity();
  }
  hasSpdifOut_ = hasSpdifIn_ = hasQuorantJacks_ = 1;
  gpioMuxIndex_ = gpioUnassociated;

  const Status gpioStatus = CreateGpios();
  if (gpioStatus == S_OK) {
    if (const Status pinStatus = CreatePins(); pinStatus != S_OK) return pinStatus;
    // A stored value the codec refuses is skipped; it is not Init's failure.
    (void)LoadSettingsFromRegistry();
  }
  return gpioStatus;
}

void Codec::ReadIdentity() {
  chipId_ = static_cast<AC97CodecID>(ReadField(ac97regVenderID2, 0, 15));
  mfrId_ = static_cast<AC97MfrID>(ReadField(ac97regVenderID1, 0, 15));
  typeRevId_ = static_cast<int32_t>((static_cast<uint32_t>(chipId_) << 16) | ReadField(ac97regRevCode, 0, 15));
  svid_ = ReadField(ac97regPCISVID, 0, 15);
  ssid_ = ReadField(ac97regPCISSID, 0, 15);
  ac97Level_ = static_cast<AC97RevID>(ReadField(ac97regExtAudioID, 10, 11));
  classCode_ = static_cast<int16_t>(ReadField(ac97regCodecClassRev, 8, 12));
  revision_ = static_cast<int16_t>(ReadField(ac97regCodecClassRev, 0, 7));
}

// A line or pin describes itself from the codec and the registers; what its Init
// answers does not change the codec's. A failed allocation leaves the member's
// guard as E_OUTOFMEMORY.
Status Codec::CreateGpios() {
  for (int i = 0; i < kGpioCount; ++i) {
    Ref<GPIO> line = MakeRef<GPIO>(context_);
    (void)line->Init(static_cast<GpioNames>(i), index_);
    gpios_->push_back(line);
    if (!HasGpioLine(i)) (void)line->put_Unavailable(gpioNotPresent);
  }
  return S_OK;
}

Status Codec::CreatePins() {
  for (int fc = 0; fc < kPinCount; ++fc) {
    Ref<Pin> pin = MakeRef<Pin>(context_);
    (void)pin->Init(static_cast<AC97FunctionCode>(fc), index_, static_cast<AC97FunctionCode>(fc));
    pins_->push_back(pin);
  }
  return S_OK;
}

Status Codec::do_get_TypeRevID(int32_t* value) {
  *value = typeRevId_;
  return S_OK;
}

Status Codec::do_get_Jacks(Ref<IJacks>* value) {
  *value = jacks_;
  return S_OK;
}

Status Codec::do_get_JackSenseSupported(int32_t* value) {
  const auto model = static_cast<uint32_t>(typeRevId_) >> 16;
  const bool supported = model == kCodecModel07 || model == kCodecModel09 ||
                         static_cast<uint32_t>(typeRevId_) == ((uint32_t{kCodecModel06} << 16) | 0x0204u);
  *value = supported ? 1 : 0;
  return S_OK;
}

Status Codec::do_get_CodecIndex(int16_t* value) {
  *value = index_;
  return S_OK;
}

Status Codec::do_get_Pins(Ref<IPins>* value) {
  *value = pins_;
  return S_OK;
}

Status Codec::do_get_GPIOs(Ref<IGPIOs>* value) {
  *value = gpios_;
  return S_OK;
}

Status Codec::do_get_AC97Level(AC97RevID* value) {
  *value = ac97Level_;
  return S_OK;
}
Status Codec::do_get_SVID(int32_t* value) {
  *value = svid_;
  return S_OK;
}
Status Codec::do_get_SSID(int32_t* value) {
  *value = ssid_;
  return S_OK;
}
Status Codec::do_get_HasSpdifOut(int32_t* value) {
  *value = hasSpdifOut_;
  return S_OK;
}
Status Codec::do_get_HasSpdifIn(int32_t* value) {
  *value = hasSpdifIn_;
  return S_OK;
}
Status Codec::do_get_HasQuorantJacks(int32_t* value) {
  *value = hasQuorantJacks_;
  return S_OK;
}
Status Codec::do_get_MfrID(AC97MfrID* value) {
  *value = mfrId_;
  return S_OK;
}
Status Codec::do_get_ChipID(AC97CodecID* value) {
  *value = chipId_;
  return S_OK;
}
Status Codec::do_DebugDump() { return S_OK; }

}  // namespace vexosrv
