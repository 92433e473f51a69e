// One impedance reading on a pin: the sense engine is pointed at the pin, a
// cycle is started and polled without sleeping, and its result decoded.
#include "VexoSrv/hardware/pin_measure.h"

#include "VexoSrv/hardware/pin.h"
#include "VexoSrv/hardware/codec_registers.h"
#include "VexoSrv/hardware/pin_registers.h"
#include "automation/error_info.h"
#include "automation/status.h"

namespace vexosrv {

using automation::E_FAIL;
using automation::Status;
namespace regs = pin_registers;

namespace {

constexpr uint16_t kInvalidDetails = 0xFFFF;
constexpr int kRawImpedanceType = 10;  // kbsiOther / kbsoOther
constexpr int32_t kOrderMultiplier[4] = {1, 10, 100, 1000};  // by AC97OrderBits
constexpr int kPreWaitReads = 10;
constexpr int kCycleReads = 100;
constexpr uint16_t kSenseDoneSelect = 15;
constexpr uint16_t kWindowEnable = 256;

}  // namespace

int32_t DecodeSenseDetails(uint16_t details) {
  if (details == kInvalidDetails || ((details >> 8) & 0x1F) != kRawImpedanceType) return -1;
  return static_cast<int32_t>(details & 0x3F) * kOrderMultiplier[(details >> 6) & 0x3];
}

Status Pin::do_MeasureImpedance(int32_t* impedance, int16_t TipRing, int16_t WinComp, int32_t DisableStereoPair) {
  *impedance = -1;
  AC97CodecID chip = static_cast<AC97CodecID>(0);
  const Status status = QueryChip(&chip);
  if (!caps_.Has(PinCapabilities::kCanMeasureImpedance)) {
    return automation::Error(E_FAIL, "MeasureImpedance not supported on this pin");
  }
  if (automation::Failed(status)) return status;
  const int tipRing = TipRing & 1;
  auto senseBusy = [this] { return ReadField(regs::kIntPage, regs::kSenseBusyBit, regs::kSenseBusyBit) != 0; };

  if (chip == kCodecModel09) {
    ReadField(regs::kJackOutputSelect, 0, 15);
    ReadField(regs::kJackInputSelect, 0, 15);
    WriteField(regs::kSenseLock1, 0, 0, 15);
    WriteField(regs::kSenseLock2, DisableStereoPair != 0 ? 1 : 0, 0, 15);
    WriteField(regs::kSenseLock1, 2, 0, 15);
    WriteField(regs::kSenseWindow, static_cast<uint16_t>(WinComp + kWindowEnable), 0, 15);
    WriteField(regs::kSenseLock1, 0, 0, 15);
  } else {
    WriteField(regs::kSenseWindow, static_cast<uint16_t>(WinComp), 0, 1);
  }

  WriteField(regs::kFunctionSelect, static_cast<uint16_t>(FunctionSelectValue(fc_, tipRing)), 0, 15);
  WriteField(regs::kFunctionInfo, 1, regs::kSenseEnableBit, regs::kSenseEnableBit);
  ReadField(regs::kFunctionInfo, 0, 15);

  // A cycle still running from before would hand back its result as ours.
  bool busy = true;
  for (int i = 0; i < kPreWaitReads && busy; ++i) busy = senseBusy();
  if (busy) return status;

  WriteField(regs::kIntPage, 1, regs::kSenseBusyBit, regs::kSenseBusyBit);
  busy = true;
  for (int i = 0; i < kCycleReads && busy; ++i) busy = senseBusy();
  if (busy) return status;

  const uint16_t info = ReadField(regs::kFunctionInfo, 0, 15);
  const uint16_t select = ReadField(regs::kFunctionSelect, 0, 15);
  const bool accepted = (info & (1u << regs::kSenseEnableBit)) != 0 || select == kSenseDoneSelect;
  // A reading that times out or cannot be decoded is -1, not a failure:
  // sensing simply takes another one.
  if (!accepted) return status;
  *impedance = DecodeSenseDetails(ReadField(regs::kSenseDetails, 0, 15));
  return status;
}

}  // namespace vexosrv
