/*
 * Drives the ten-band equalizer through the owner's shared band table. A setter changes one field
 * of a band in the table and sends the whole table to the driver. A getter fetches the table,
 * reads the band and sends the table back. Every driver request waits kDriverPause first, and
 * BatchUpdates holds back sends until it is switched off. With PersistChanges on, each accepted
 * change is also saved to the user's settings, and do_Init rebuilds the table, the band objects
 * and the preset tree.
 */
#include "VexoSrv/controls/eq.h"

#include <cmath>
#include <limits>
#include <string>

#include "VexoSrv/controls/eq_band.h"
#include "VexoSrv/controls/preset_mgr.h"
#include "automation/error_info.h"

namespace vexosrv {

using automation::Ref;
using automation::Status;

namespace {

// The driver needs this gap before each equalizer request of the equalizer object.
constexpr std::chrono::milliseconds kDriverPause{6};

}  // namespace

bool ToTableFloat(double value, float* out) {
  // Refuses NaN, infinities and magnitudes beyond the float maximum, such as 1e39, which would
  // turn into infinity as a float. Values in range are rounded to float.
  if (!std::isfinite(value) || std::fabs(value) > static_cast<double>(std::numeric_limits<float>::max())) return false;
  *out = static_cast<float>(value);
  return true;
}

EQ::EQ(std::shared_ptr<ControlsContext> context)
    : context_(std::move(context)), bands_(automation::MakeRef<EQBands>()) {}

EQ::~EQ() {
  if (presetMgr_) presetMgr_->DetachOwner();
}

int EQ::Send() {
  // While batching, nothing is sent and 0 is returned. Setters therefore answer S_OK and still
  // save when PersistChanges is on, and the changes pile up in the table.
  if (batchUpdates_) return 0;
  context_->Pause(kDriverPause);
  return SendEqTable(*context_);
}

int EQ::Fetch() {
  context_->Pause(kDriverPause);
  return FetchEqTable(*context_);
}

template <class Change>
Status EQ::Set(int32_t band, Change change) {
  if (!IsEqBand(band)) return NoSuchEqBand(band);
  change(context_->EqTable().bands[static_cast<size_t>(band)]);
  // The change stays in the table either way; a refused one is not saved.
  if (Send() != 0) return automation::S_FALSE;
  // The save's own result is ignored; the change is answered S_OK once the driver has taken it.
  if (persistChanges_) (void)SaveSettingsToRegistry(kRegUser);
  return automation::S_OK;
}

template <class Read>
Status EQ::Get(int32_t band, Read read) {
  if (!IsEqBand(band)) return NoSuchEqBand(band);
  // A failed fetch leaves the table as it was, which is then read and sent back.
  (void)Fetch();
  read(context_->EqTable().bands[static_cast<size_t>(band)]);
  // A get also sends the table back, so it answers S_FALSE when the driver refuses that send, even
  // though the value was read.
  return Send() != 0 ? automation::S_FALSE : automation::S_OK;
}

Status EQ::do_get_EQBands(Ref<IEQBands>* value) {
  *value = bands_;
  return automation::S_OK;
}

Status EQ::do_Init(int16_t) {
  // The driver's band count is taken as ten whatever it reports: the table always has ten.
  EqBandTable& table = context_->EqTable();
  // Every band record is zeroed before its flags are set below, so earlier table contents are
  // dropped.
  table.bands = {};
  Ref<EQBands> bands = automation::MakeRef<EQBands>();
  if (!bands) return automation::Error(automation::E_OUTOFMEMORY, "Error creating EQBands collection");
  Ref<PresetMgr> manager = automation::MakeRef<PresetMgr>(context_);
  if (!manager) return automation::Error(automation::E_OUTOFMEMORY, "Error creating PresetMgr");
  manager->Init(kPresetKey, this);
  for (int i = 0; i < kEqBandCount; ++i) {
    // Each band's flags get its own band bit plus the init bits; for example, band 3 gets
    // EqBandBit(3) with kEqBandInitBits.
    table.bands[static_cast<size_t>(i)].flags = driver::EqBandBit(static_cast<uint32_t>(i)) | driver::kEqBandInitBits;
    Ref<EQBand> band = automation::MakeRef<EQBand>(context_);
    bands->push_back(band);
    // When a band's Init fails, the partly built collection and manager are dropped. bands_ and
    // presetMgr_ keep their old values, although the table has already been reset.
    if (const Status s = band->Init(static_cast<int16_t>(i)); automation::Failed(s)) return s;
    (void)manager->AddSubordinatePresetMgr(band->presetMgr(), "Band" + std::to_string(i));  // ten fit
  }
  bands_ = std::move(bands);
  if (presetMgr_) presetMgr_->DetachOwner();
  presetMgr_ = std::move(manager);
  return automation::S_OK;
}

Status EQ::do_SetEqFrequency(int32_t band, int32_t, int32_t value) {
  return Set(band, [&](driver::EqBandRecord& r) { r.frequencyHz = value; });
}

Status EQ::do_GetEqFrequency(int32_t band, int32_t, int32_t* value) {
  return Get(band, [&](const driver::EqBandRecord& r) { *value = r.frequencyHz; });
}

Status EQ::do_SetEqGain(int32_t band, int32_t, double value) {
  float gain = 0.0f;
  if (!ToTableFloat(value, &gain)) return automation::Error(automation::E_INVALIDARG, "A gain is a finite number");
  return Set(band, [&](driver::EqBandRecord& r) { r.gain = gain; });
}

Status EQ::do_GetEqGain(int32_t band, int32_t, double* value) {
  return Get(band, [&](const driver::EqBandRecord& r) { *value = r.gain; });
}

Status EQ::do_SetEqType(int32_t band, int32_t, int32_t value) {
  return Set(band, [&](driver::EqBandRecord& r) {
    // Only the type bits change, taken from the low bits of value; the band bit and other flag
    // bits stay as they were.
    r.flags = (r.flags & ~driver::kEqBandTypeMask) | (static_cast<uint32_t>(value) & driver::kEqBandTypeMask);
  });
}

Status EQ::do_GetEqType(int32_t band, int32_t, int32_t* value) {
  return Get(band, [&](const driver::EqBandRecord& r) {
    *value = static_cast<int32_t>(r.flags & driver::kEqBandTypeMask);
  });
}

Status EQ::do_SetEqBw(int32_t band, int32_t, double value) {
  float bandwidth = 0.0f;
  if (!ToTableFloat(value, &bandwidth)) {
    return automation::Error(automation::E_INVALIDARG, "A bandwidth is a finite number");
  }
  return Set(band, [&](driver::EqBandRecord& r) { r.bandwidth = bandwidth; });
}

Status EQ::do_GetEqBw(int32_t band, int32_t, double* value) {
  return Get(band, [&](const driver::EqBandRecord& r) { *value = r.bandwidth; });
}

Status EQ::do_get_PersistChanges(int32_t* value) {
  *value = persistChanges_ ? 1 : 0;
  return automation::S_OK;
}

Status EQ::do_put_PersistChanges(int32_t value) {
  persistChanges_ = value != 0;
  return automation::S_OK;
}

Status EQ::do_get_BatchUpdates(int32_t* value) {
  *value = batchUpdates_ ? 1 : 0;
  return automation::S_OK;
}

Status EQ::do_put_BatchUpdates(int32_t value) {
  batchUpdates_ = value != 0;
  // The changes collected meanwhile reach the driver in one table.
  if (!batchUpdates_ && Send() != 0) return automation::S_FALSE;
  return automation::S_OK;
}

Status EQ::do_get_PresetMgr(Ref<IPresetMgr>* value) {
  return GetOwnersPresetMgr(*context_, "CEQ", presetMgr_.get(), value);
}

}  // namespace vexosrv
