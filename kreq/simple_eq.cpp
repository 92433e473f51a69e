/*
 * Maps each ISimpleEQ member directly onto the CEQBandEngine it owns. The band readers all go
 * through ReadBand, which checks the band before touching the output. Members that carry an hres
 * return the engine's status and also copy it into hres through Both. The propagation switches,
 * the counts and the Bypass setter always report S_OK, and Bypass cannot be read back.
 */
#include "kreq/simple_eq.h"

namespace kreq {

using automation::Status;

namespace {

// hres must point at writable storage, since it is written unconditionally before the same status
// is returned.
Status Both(Status status, int32_t* hres) {
  *hres = status;
  return status;
}

}  // namespace

// A band outside the table is the caller's mistake: it is said, not answered
// with whatever the output held.
template <class T, class Field>
Status SimpleEQ::ReadBand(int32_t band, T* value, Field field) const {
  // When the band is invalid the output is left untouched and the engine's own NoSuchBand status
  // is returned.
  if (!engine_.IsBand(band)) return engine_.NoSuchBand(band);
  *value = static_cast<T>(field(engine_.band(band)));
  return automation::S_OK;
}

Status SimpleEQ::do_GetEqBw(int32_t band, double* value) {
  return ReadBand(band, value, [](const driver::EqBandRecord& r) { return r.bandwidth; });
}

Status SimpleEQ::do_GetEqFrequency(int32_t band, int32_t* value) {
  return ReadBand(band, value, [](const driver::EqBandRecord& r) { return r.frequencyHz; });
}

Status SimpleEQ::do_GetEqGain(int32_t band, double* value) {
  return ReadBand(band, value, [](const driver::EqBandRecord& r) { return r.gain; });
}

Status SimpleEQ::do_GetEqType(int32_t band, int32_t* value) {
  // Only the bits under kEqBandTypeMask are reported; every other flag bit in the record is
  // dropped.
  return ReadBand(band, value, [](const driver::EqBandRecord& r) { return r.flags & driver::kEqBandTypeMask; });
}

Status SimpleEQ::do_Init(int32_t bDevRequired, int32_t MaxBandsIfNoDev, int32_t* hres) {
  // Any nonzero int counts as true, so bDevRequired 2 behaves exactly like 1.
  return Both(engine_.Init(bDevRequired != 0, MaxBandsIfNoDev), hres);
}

Status SimpleEQ::do_LoadBandSettingsFromRegistry(int32_t bGlobal, int32_t* hres) {
  return Both(engine_.LoadFromRegistry(bGlobal != 0), hres);
}

Status SimpleEQ::do_SaveBandSettingsToRegistry(int32_t bGlobal, int32_t* hres) {
  return Both(engine_.SaveToRegistry(bGlobal != 0), hres);
}

Status SimpleEQ::do_SetEqBw(int32_t band, double value, int32_t* hres) {
  return Both(engine_.SetBandwidth(band, value), hres);
}

Status SimpleEQ::do_SetEqFrequency(int32_t band, int32_t value, int32_t* hres) {
  return Both(engine_.SetFrequency(band, value), hres);
}

Status SimpleEQ::do_SetEqGain(int32_t band, double value, int32_t* hres) {
  return Both(engine_.SetGain(band, value), hres);
}

Status SimpleEQ::do_SetEqType(int32_t band, int32_t value, int32_t* hres) {
  return Both(engine_.SetType(band, value), hres);
}

Status SimpleEQ::do_ApplyBandSettingsToDevice(int32_t* hres) { return Both(engine_.WriteToDevice(), hres); }

Status SimpleEQ::do_SetRegistryAutoPropagationMode(int32_t bOn, int32_t bGlobal) {
  // The engine returns no status here, so this member always reports success.
  engine_.SetRegistryPropagation(bOn != 0, bGlobal != 0);
  return automation::S_OK;
}

Status SimpleEQ::do_GetBandCount(int32_t* value) {
  *value = engine_.bandCount();
  return automation::S_OK;
}

Status SimpleEQ::do_LoadBandSettingsFromDevice(int32_t* hres) { return Both(engine_.LoadFromDevice(), hres); }

Status SimpleEQ::do_SetDeviceAutoPropagationMode(int32_t bOn) {
  engine_.SetDevicePropagation(bOn != 0);
  return automation::S_OK;
}

Status SimpleEQ::do_LoadDefaultBandSettings(int32_t* hres) { return Both(engine_.LoadDefaults(), hres); }

Status SimpleEQ::do_GetRealBandCount(int32_t* value) {
  *value = engine_.realBandCount();
  return automation::S_OK;
}

// Bypass can be written but not read: the getter leaves value unchanged and returns E_NOTIMPL.
Status SimpleEQ::do_get_Bypass(int32_t* value) { return automation::E_NOTIMPL; }

Status SimpleEQ::do_put_Bypass(int32_t value) {
  engine_.SetBypass(value != 0);
  return automation::S_OK;
}

}  // namespace kreq
