// The sense state a jack reports: what sensing found, whether the jack still
// needs sensing, its readings and its calibration windows.
#include <string>

#include "VexoSrv/sensing/jack.h"
#include "automation/error_info.h"

namespace vexosrv {

using automation::E_INVALIDARG;
using automation::OLE_E_NOCONNECTION;
using automation::S_OK;
using automation::Status;

namespace {

// Builds the E_INVALIDARG error for a count above kMaxReadings, e.g. "JSReadingsGood 61 is above
// 60". Its callers check only this upper bound.
Status AboveMaximum(const char* name, int32_t value) {
  return automation::Error(E_INVALIDARG, std::string(name) + " " + std::to_string(value) + " is above " +
                                             std::to_string(JackSenseData::kMaxReadings));
}

// Device types outside the four calibrated ones (0 nothing, 1 microphone, 2 speaker, 3 headphone)
// get OLE_E_NOCONNECTION; e.g. devtype 4 gives "Device type 4 has no calibration window (0..3)".
Status NoSuchWindow(JackSense devtype) {
  return automation::Error(OLE_E_NOCONNECTION,
                           "Device type " + std::to_string(devtype) + " has no calibration window (0..3)");
}

}  // namespace

Status Jack::do_get_SensedDevice(JackSense* value) { return Get(value, sense_.sensedDevice); }

// This yields 1 only while all four conditions hold. E.g. with readingsTotal 12, the twelfth
// attempt ends the need even when the readings never decided a device.
Status Jack::do_get_NeedsToBeSensed(int32_t* value) {
  // Only a device other than "nothing" is worth a sense.
  const bool wanted = notify_ > jsbmNone || autoConfigure_ > jsbmNone;
  *value = sense_.sensesAttempted < sense_.readingsTotal && sense_.sensedDevice == jsUnknown && wanted && InUseNow()
               ? 1
               : 0;
  return S_OK;
}

Status Jack::do_get_JackSenseInProgress(int32_t* value) { return Get(value, sense_.inProgress); }

Status Jack::do_get_ValidReadings(int16_t lr, int16_t* value) {
  *value = static_cast<int16_t>(sense_.validReadings[static_cast<size_t>(lr)]);  // lr 0..1, checked by the interface
  return S_OK;
}

Status Jack::do_get_JSReadingsTotal(int16_t* value) {
  *value = static_cast<int16_t>(sense_.readingsTotal);
  return S_OK;
}

// The new total takes effect on the current sense, because readings and attempts are not reset.
// Lowering the total to 6 after 8 attempts makes NeedsToBeSensed report 0 at once.
Status Jack::do_put_JSReadingsTotal(int16_t value) {
  if (value > JackSenseData::kMaxReadings) return AboveMaximum("JSReadingsTotal", value);
  sense_.readingsTotal = value;
  return S_OK;
}

Status Jack::do_get_JSReadingsGood(int32_t* value) { return Get(value, sense_.readingsGood); }

// readingsGood is what each channel's valid count and averaged count must reach before a window
// test uses that channel; e.g. a value of 6 needs six valid readings on one channel.
Status Jack::do_put_JSReadingsGood(int32_t value) {
  if (value > JackSenseData::kMaxReadings) return AboveMaximum("JSReadingsGood", value);
  return Set(sense_.readingsGood, value);
}

Status Jack::do_get_JSAlgorithm(JSAlgorithm* value) { return Get(value, sense_.algorithm); }
Status Jack::do_put_JSAlgorithm(JSAlgorithm value) { return Set(sense_.algorithm, value); }

Status Jack::do_GetCalibrationData(JackSense devtype, int32_t* loval, int32_t* hival) {
  if (!JackSenseData::IsWindow(devtype)) return NoSuchWindow(devtype);
  const JackSenseData::Window& w = sense_.windows[static_cast<size_t>(devtype)];
  *loval = w.low;
  *hival = w.high;
  return S_OK;
}

Status Jack::do_SetCalibrationData(JackSense devtype, int32_t loval, int32_t hival) {
  if (!JackSenseData::IsWindow(devtype)) return NoSuchWindow(devtype);
  // Taken as given: a window whose low end lies above its high end holds no
  // reading, so it never classifies anything.
  sense_.windows[static_cast<size_t>(devtype)] = {loval, hival};
  return S_OK;
}

// This never passes 60: a measurement stops counting there and keeps rewriting the last slot.
Status Jack::do_get_JSNumSensesAttempted(int32_t* value) { return Get(value, sense_.sensesAttempted); }

// n must name an attempt already taken. A returned -1 is an invalid reading stored as such, not an
// error.
Status Jack::do_GetSenseData(int16_t n, int32_t* lval, int32_t* rval) {
  if (n < 0 || n >= sense_.sensesAttempted || n >= JackSenseData::kMaxReadings) {
    return automation::Error(E_INVALIDARG, "Reading " + std::to_string(n) + " has not been taken (" +
                                               std::to_string(sense_.sensesAttempted) + " taken)");
  }
  *lval = sense_.readings[0][static_cast<size_t>(n)];
  *rval = sense_.readings[1][static_cast<size_t>(n)];
  return S_OK;
}

}  // namespace vexosrv
