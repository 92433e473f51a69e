// Measuring a plugged device: setting the pin up for the sense tone (and
// putting it back afterwards), taking one attempt's two impedance readings,
// and classifying what has been read so far.
#include "VexoSrv/sensing/jack.h"
#include "VexoSrv/sensing/jack_sense_analysis.h"

namespace vexosrv {

using automation::Ref;
using automation::S_OK;
using automation::Status;

namespace {

constexpr int kWholeRegisterLow = 0;
constexpr int kWholeRegisterHigh = 15;
// Headphone output at full level, not muted: the tone reaches the socket.
constexpr uint16_t kFullHeadphoneVolume = 0;
// Both readings of an attempt are taken on the tip, with window compensation.
constexpr int16_t kTip = 0;
constexpr int16_t kWindowCompensation = 1;
constexpr int32_t kKeepStereoPair = 0;

bool HasHeadphoneDrive(IPin& pin) {
  int32_t drive = 0;
  return automation::Succeeded(pin.get_HasHeadphoneDrive(&drive)) && drive != 0;
}

}  // namespace

eJSOscSource Jack::SenseToneSource() const {
  eJSOscSource source = jsoscDigPCBeep;
  Ref<IJSOsc> osc = context_->JSOsc();
  if (!osc || automation::Failed(osc->get_JSOscSource(&source))) return jsoscDigPCBeep;
  return source;
}

Status Jack::do_ConfigureForJackSense(int32_t bEnable) {
  return bEnable != 0 ? StartSenseSetup() : EndSenseSetup();
}

Status Jack::StartSenseSetup() {
  Ref<IPin> pin = OurPin();
  if (!pin || sense_.inProgress != 0) return S_OK;
  const eJSOscSource source = SenseToneSource();

  pinOutputMuxState mux = pinOutputMute;
  (void)pin->get_OutputMuxState(&mux);
  sense_.savedOutputMux = mux;
  sense_.savedHeadphoneVolume =
      context_->ReadField(parentCodecIndex_, ac97regHPVolume, kWholeRegisterLow, kWholeRegisterHigh);

  // The beep comes through the analog mixer, the wave output's tone through DAC A.
  (void)pin->put_OutputMuxState(source == jsoscDigPCBeep ? pinOutputMixer : pinOutputDacA);
  context_->WriteField(parentCodecIndex_, ac97regHPVolume, kFullHeadphoneVolume, kWholeRegisterLow,
                       kWholeRegisterHigh);

  sense_.headphoneDriveSaved = false;
  if (HasHeadphoneDrive(*pin)) {
    // The first reading is taken with the amplifier on: a headphone shows only through it.
    Ref<ICodec> codec = ParentCodec();
    HeadphoneDriveStates drive = noHeadphone;
    if (codec && automation::Succeeded(codec->get_HeadphoneDriveState(&drive))) {
      sense_.savedHeadphoneDrive = drive;
      sense_.headphoneDriveSaved = true;
    }
    (void)pin->put_DrivingHeadphones(1);
  }
  sense_.validReadings = {0, 0};
  sense_.sensesAttempted = 0;
  sense_.inProgress = 1;
  return S_OK;
}

Status Jack::EndSenseSetup() {
  if (sense_.inProgress == 0) return S_OK;
  // The register is the codec's: it goes back even when the pin has gone.
  context_->WriteField(parentCodecIndex_, ac97regHPVolume, sense_.savedHeadphoneVolume, kWholeRegisterLow,
                       kWholeRegisterHigh);
  if (Ref<IPin> pin = OurPin()) {
    (void)pin->put_OutputMuxState(sense_.savedOutputMux);
    if (HasHeadphoneDrive(*pin)) RestoreHeadphoneDrive();
  }
  sense_.headphoneDriveSaved = false;
  sense_.inProgress = 0;
  return S_OK;
}

void Jack::RestoreHeadphoneDrive() {
  if (!sense_.headphoneDriveSaved) return;
  if (Ref<ICodec> codec = ParentCodec()) (void)codec->put_HeadphoneDriveState(sense_.savedHeadphoneDrive);
}

Status Jack::do_TakeImpedanceMeasurement() {
  Ref<IPin> pin = OurPin();
  int32_t canMeasure = 0;
  if (!pin || automation::Failed(pin->get_CanMeasureImpedance(&canMeasure)) || canMeasure != 1 || !IsLive()) {
    return S_OK;  // no reading, and the attempt does not count
  }
  const auto slot = static_cast<size_t>(sense_.NextSlot());
  for (size_t channel = 0; channel < sense_.readings.size(); ++channel) {
    int32_t reading = -1;
    if (automation::Failed(pin->MeasureImpedance(&reading, kTip, kWindowCompensation, kKeepStereoPair))) {
      reading = -1;  // a failed reading only costs an attempt
    }
    sense_.readings[channel][slot] = reading;
    if (reading != -1) ++sense_.validReadings[channel];
  }
  if (sense_.sensesAttempted < JackSenseData::kMaxReadings) ++sense_.sensesAttempted;
  // Only attempt 0 is taken with the amplifier forced on.
  if (sense_.sensesAttempted == 1 && HasHeadphoneDrive(*pin)) RestoreHeadphoneDrive();
  return S_OK;
}

Status Jack::do_AnalyzeSense(JackSense* dev) {
  Ref<IPin> pin = OurPin();
  const bool drive = pin && HasHeadphoneDrive(*pin);
  // Several matching windows, or none, leave the device as it was: sensing
  // goes on at the next attempt.
  const JackSense found = DeviceOfMatches(MatchSenseWindows(sense_, drive));
  if (found != jsUnknown) sense_.sensedDevice = found;
  *dev = sense_.sensedDevice;
  return S_OK;
}

}  // namespace vexosrv
