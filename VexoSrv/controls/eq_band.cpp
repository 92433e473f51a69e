/*
 * Implements one equalizer band over its record in the context's shared band table. Gets read the
 * record directly. Puts go through Put, which changes the record and then calls SendBand; unless
 * the table is loading, SendBand asks the context's equalizer whether to persist and whether it is
 * batching, saves when persisting, and sends the whole table unless batching. Until Init runs, the
 * band faces record 0, because index_ starts at 0. The band and its preset manager are linked by a
 * raw owner pointer, which Init and the destructor clear.
 */
#include "VexoSrv/controls/eq_band.h"

#include "VexoSrv/controls/eq.h"
#include "VexoSrv/controls/preset_mgr.h"
#include "automation/error_info.h"

namespace vexosrv {

using automation::Ref;
using automation::Status;

EQBand::EQBand(std::shared_ptr<ControlsContext> context) : context_(std::move(context)) {}

// Others may still hold the manager through get_PresetMgr, so it is detached to stop it reaching
// this band once the band is gone.
EQBand::~EQBand() {
  if (presetMgr_) presetMgr_->DetachOwner();
}

int EQBand::SendBand() {
  // While the equalizer loads, persist and batching are not consulted, so each loaded value goes
  // to the driver at once and nothing is saved in the middle of a load.
  if (!context_->EqTable().loading) {
    // With no equalizer in the context, every put sends the table.
    if (const Ref<IEQ> eq = context_->EQ()) {
      // Both start at 0, so a failed get_BatchUpdates counts as not batching and the table is
      // sent.
      int32_t batching = 0;
      int32_t persist = 0;
      (void)eq->get_BatchUpdates(&batching);
      // Saved even while batching: the user's settings follow every change.
      if (automation::Succeeded(eq->get_PersistChanges(&persist)) && persist != 0) {
        (void)eq->SaveSettingsToRegistry(kRegUser);
      }
      // Returns 0, so the put answers S_OK even though nothing reached the driver.
      if (batching != 0) return 0;
    }
  }
  // Returns the driver channel's code, or ENODEV when the context has no driver.
  return SendEqTable(*context_);
}

// The change stays in the record even when the driver refuses the table; a nonzero code gives
// S_FALSE, not a failure status.
Status EQBand::Put(auto change) {
  change(record());
  return SendBand() != 0 ? automation::S_FALSE : automation::S_OK;
}

Status EQBand::do_get_Frequency(int32_t* value) {
  *value = record().frequencyHz;
  return automation::S_OK;
}

Status EQBand::do_put_Frequency(int32_t value) {
  // The frequency is stored as given, with no range check.
  return Put([&](driver::EqBandRecord& r) { r.frequencyHz = value; });
}

Status EQBand::do_get_Gain(double* value) {
  *value = record().gain;
  return automation::S_OK;
}

Status EQBand::do_put_Gain(double value) {
  float gain = 0.0f;
  // The value is checked before the record is touched, so a refused gain leaves the table and the
  // driver as they were.
  if (!ToTableFloat(value, &gain)) return automation::Error(automation::E_INVALIDARG, "A gain is a finite number");
  return Put([&](driver::EqBandRecord& r) { r.gain = gain; });
}

Status EQBand::do_get_Type(int16_t* value) {
  *value = static_cast<int16_t>(record().flags & driver::kEqBandTypeMask);
  return automation::S_OK;
}

Status EQBand::do_put_Type(int16_t value) {
  return Put([&](driver::EqBandRecord& r) {
    // Only the type bits change and the band's other flag bits are kept. The short goes through
    // uint16 so that a negative value is not sign-extended into the high bits; for example, -1
    // becomes 0xFFFF and is then masked.
    r.flags = (r.flags & ~driver::kEqBandTypeMask) |
              (static_cast<uint32_t>(static_cast<uint16_t>(value)) & driver::kEqBandTypeMask);
  });
}

Status EQBand::do_get_Bandwidth(double* value) {
  *value = record().bandwidth;
  return automation::S_OK;
}

Status EQBand::do_put_Bandwidth(double value) {
  float bandwidth = 0.0f;
  if (!ToTableFloat(value, &bandwidth)) {
    return automation::Error(automation::E_INVALIDARG, "A bandwidth is a finite number");
  }
  return Put([&](driver::EqBandRecord& r) { r.bandwidth = bandwidth; });
}

Status EQBand::do_get_Flags(int32_t* value) {
  *value = static_cast<int32_t>(record().flags);
  return automation::S_OK;
}

Status EQBand::do_put_Flags(int32_t value) {
  // The whole word is replaced, type bits included, so a later get_Type reads the masked bits of
  // this value.
  return Put([&](driver::EqBandRecord& r) { r.flags = static_cast<uint32_t>(value); });
}

Status EQBand::do_Init(int16_t BandIndex) {
  // The index is checked before it is stored, which keeps record() inside the ten-record table.
  if (!IsEqBand(BandIndex)) return NoSuchEqBand(BandIndex);
  index_ = BandIndex;
  // The record lives in the shared table, so this reset is seen by the equalizer and by any other
  // band object on the same index.
  record() = InitialEqBand(index_);
  // The new manager is built first, so a failure leaves the old manager still attached.
  Ref<PresetMgr> manager = automation::MakeRef<PresetMgr>(context_);
  if (!manager) return automation::Error(automation::E_OUTOFMEMORY, "Error creating PresetMgr");
  manager->Init(kPresetKey, this);
  if (presetMgr_) presetMgr_->DetachOwner();
  presetMgr_ = std::move(manager);
  return automation::S_OK;
}

Status EQBand::do_get_PresetMgr(Ref<IPresetMgr>* value) {
  // The entry and exit trace lines name "CEQBand".
  return GetOwnersPresetMgr(*context_, "CEQBand", presetMgr_.get(), value);
}

}  // namespace vexosrv
