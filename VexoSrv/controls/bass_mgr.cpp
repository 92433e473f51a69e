/*
 * Drives the bass manager by read-modify-write of a cached copy of the driver block. Fetch pulls
 * the block with IOCTL_BASSMGR_GET_CTRLS and parses it into block_. Send encodes block_ and pushes
 * it with IOCTL_BASSMGR_SET_CTRLS after setting the submix and channel update bits. Every property
 * goes through Get or Put, and both fetch first; Put then alters one field and sends. do_Init
 * creates the owned PresetMgr, resets both filters' flags and bandwidths, and sends them with no
 * update bits.
 */
#include "VexoSrv/controls/bass_mgr.h"

#include <cmath>
#include <limits>

#include "VexoSrv/controls/preset_mgr.h"
#include "automation/error_info.h"
#include "driver/interface_brivanor_driver.h"

namespace vexosrv {

using automation::Ref;
using automation::Status;

namespace {

Status NotFinite() { return automation::Error(automation::E_INVALIDARG, "The bass manager takes finite numbers only"); }

// Truncated toward zero, held within the block's 32-bit field.
int32_t WholeHertz(float value) {
  // Example: 440.9 gives 440 and -3.7 gives -3, while 3e9 gives INT32_MAX. The limits are checked
  // in double before the cast because converting an out-of-range value to int32_t is undefined.
  const double whole = std::trunc(static_cast<double>(value));
  if (whole >= static_cast<double>(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
  if (whole <= static_cast<double>(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(whole);
}

}  // namespace

BassMgr::BassMgr(std::shared_ptr<ControlsContext> context) : context_(std::move(context)) {}

BassMgr::~BassMgr() {
  // The preset manager was given this object as its owner in do_Init, so it is detached before
  // this object goes.
  if (presetMgr_) presetMgr_->DetachOwner();
}

Status BassMgr::Fetch() {
  driver::CInterfaceBrivanorDriver* channel = context_->Driver();
  if (channel == nullptr) return automation::kDriverBlockFailed;
  driver::BassManagerBytes bytes{};
  uint32_t returned = 0;
  // The reply must fill the whole block. A short read counts as a failure and leaves block_
  // untouched.
  if (channel->SendRequest(driver::IOCTL_BASSMGR_GET_CTRLS, {}, bytes, &returned) != 0 || returned != bytes.size()) {
    return automation::kDriverBlockFailed;
  }
  const auto block = driver::ParseBassManager(bytes);
  if (!block) return automation::kDriverBlockFailed;
  // block_ is replaced only after a successful parse, so any failure keeps the previous copy.
  block_ = *block;
  return automation::S_OK;
}

Status BassMgr::Send(Changed changed) {
  const bool submix = changed == Changed::kSubmix || changed == Changed::kBoth;
  const bool channels = changed == Changed::kChannel || changed == Changed::kBoth;
  // Clears both update bits, then sets those named by `changed`. For example, kSubmix sets only
  // kBassMgrSubmixChanged, and kNothing leaves both clear. Other flag bits such as bypass are
  // kept, and the update bits stay in block_ after the send.
  block_.flags = (block_.flags & ~(driver::kBassMgrSubmixChanged | driver::kBassMgrChannelChanged)) |
                 (submix ? driver::kBassMgrSubmixChanged : 0u) | (channels ? driver::kBassMgrChannelChanged : 0u);
  driver::CInterfaceBrivanorDriver* channel = context_->Driver();
  if (channel == nullptr) return automation::kDriverBlockFailed;
  const driver::BassManagerBytes bytes = driver::EncodeBassManager(block_);
  return channel->SendRequest(driver::IOCTL_BASSMGR_SET_CTRLS, bytes, {}) == 0 ? automation::S_OK
                                                                                : automation::kDriverBlockFailed;
}

template <class Read>
Status BassMgr::Get(Read read) {
  // Without an answer the last copy is read.
  (void)Fetch();
  read(block_);
  return automation::S_OK;
}

template <class Write>
Status BassMgr::Put(Changed changed, Write write) {
  (void)Fetch();
  // The write lands on whatever copy is held, even after a failed fetch, and Send then hands that
  // whole copy back.
  write(block_);
  return Send(changed);
}

Status BassMgr::PutFloat(float value, Changed changed, float driver::BassManagerBlock::*field) {
  if (!std::isfinite(value)) return NotFinite();
  return Put(changed, [&](driver::BassManagerBlock& b) { b.*field = value; });
}

Status BassMgr::PutFrequency(float value, Changed changed, int32_t driver::BassManagerBlock::*field) {
  if (!std::isfinite(value)) return NotFinite();
  return Put(changed, [&](driver::BassManagerBlock& b) { b.*field = WholeHertz(value); });
}

Status BassMgr::do_get_SubmixLevel(float* value) {
  return Get([&](const driver::BassManagerBlock& b) { *value = b.submixLevel; });
}
Status BassMgr::do_put_SubmixLevel(float value) {
  // Changes to the levels mark both the submix and the channel side. The filter setters below mark
  // only their own side.
  return PutFloat(value, Changed::kBoth, &driver::BassManagerBlock::submixLevel);
}
Status BassMgr::do_get_SubmixReturnLevel(float* value) {
  return Get([&](const driver::BassManagerBlock& b) { *value = b.submixReturnLevel; });
}
Status BassMgr::do_put_SubmixReturnLevel(float value) {
  return PutFloat(value, Changed::kBoth, &driver::BassManagerBlock::submixReturnLevel);
}
Status BassMgr::do_get_SubmixEqFreq(float* value) {
  // The frequency is held as whole hertz, so after a put of 80.6 a get reads 80.0.
  return Get([&](const driver::BassManagerBlock& b) { *value = static_cast<float>(b.submixFilterFrequencyHz); });
}
Status BassMgr::do_put_SubmixEqFreq(float value) {
  return PutFrequency(value, Changed::kSubmix, &driver::BassManagerBlock::submixFilterFrequencyHz);
}
Status BassMgr::do_get_SubmixEqGain(float* value) {
  return Get([&](const driver::BassManagerBlock& b) { *value = b.submixFilterGain; });
}
Status BassMgr::do_put_SubmixEqGain(float value) {
  return PutFloat(value, Changed::kSubmix, &driver::BassManagerBlock::submixFilterGain);
}
Status BassMgr::do_get_ChanEqFreq(float* value) {
  return Get([&](const driver::BassManagerBlock& b) { *value = static_cast<float>(b.channelFilterFrequencyHz); });
}
Status BassMgr::do_put_ChanEqFreq(float value) {
  return PutFrequency(value, Changed::kChannel, &driver::BassManagerBlock::channelFilterFrequencyHz);
}
Status BassMgr::do_get_ChanEqGain(float* value) {
  return Get([&](const driver::BassManagerBlock& b) { *value = b.channelFilterGain; });
}
Status BassMgr::do_put_ChanEqGain(float value) {
  return PutFloat(value, Changed::kChannel, &driver::BassManagerBlock::channelFilterGain);
}

Status BassMgr::do_SetChannelGain(int32_t nChan, float fGain) {
  // kChannels is 6, so a channel outside 0..5 is refused before any driver exchange.
  if (nChan < 0 || nChan >= kChannels) {
    return automation::Error(automation::E_INVALIDARG, "Channel " + std::to_string(nChan) + " is not 0..5");
  }
  if (!std::isfinite(fGain)) return NotFinite();
  return Put(Changed::kBoth, [&](driver::BassManagerBlock& b) { b.channelGains[static_cast<size_t>(nChan)] = fGain; });
}

Status BassMgr::do_GetChannelGain(int32_t nChan, float* fGain) {
  if (nChan < 0 || nChan >= kChannels) {
    return automation::Error(automation::E_INVALIDARG, "Channel " + std::to_string(nChan) + " is not 0..5");
  }
  return Get([&](const driver::BassManagerBlock& b) { *fGain = b.channelGains[static_cast<size_t>(nChan)]; });
}

Status BassMgr::do_get_bBypass(int16_t* value) {
  // Returns the masked bit itself rather than 0 or 1, so "on" reads as kBassMgrBypass cast to
  // int16_t.
  return Get([&](const driver::BassManagerBlock& b) { *value = static_cast<int16_t>(b.flags & driver::kBassMgrBypass); });
}

Status BassMgr::do_put_bBypass(int16_t value) {
  return Put(Changed::kBoth, [&](driver::BassManagerBlock& b) {
    b.flags = value != 0 ? (b.flags | driver::kBassMgrBypass) : (b.flags & ~driver::kBassMgrBypass);
  });
}

Status BassMgr::do_Init() {
  Ref<PresetMgr> manager = automation::MakeRef<PresetMgr>(context_);
  if (!manager) return automation::Error(automation::E_OUTOFMEMORY, "Error creating PresetMgr");
  // The new manager is set up before the old one is detached, and a failed creation returns early,
  // so the previous manager stays in place.
  manager->Init(kPresetKey, this);
  if (presetMgr_) presetMgr_->DetachOwner();
  presetMgr_ = std::move(manager);
  (void)Fetch();
  // Bit 7 of both filters' flags stays clear.
  block_.channelFilterFlags = driver::kBassMgrChannelFilterInit;
  block_.submixFilterFlags = driver::kBassMgrSubmixFilterInit;
  // Both bandwidths are reset to 1.0 on every Init, whatever the fetched block held.
  block_.channelFilterBandwidth = 1.0f;
  block_.submixFilterBandwidth = 1.0f;
  // Sent with no update bits, so the driver gets the reset filter fields without a submix or
  // channel change being flagged.
  return Send(Changed::kNothing);
}

Status BassMgr::do_get_PresetMgr(Ref<IPresetMgr>* value) {
  return GetOwnersPresetMgr(*context_, "CBassMgr", presetMgr_.get(), value);
}

}  // namespace vexosrv
