/*
 * Keeps the input monitor's plug-in control block and sends it whole to the driver after every
 * change. Init rebuilds the block from zeros with its length and effect id, copies only the flags
 * from a driver read, sets the gain to -30 dB and sends the block. put_GaindB sets the gain and
 * sends the block. get_GaindB reads the stored block, not the driver.
 */
#include "VexoSrv/streams/monitor.h"

#include "automation/status.h"

namespace vexosrv {

using automation::S_OK;
using automation::Status;

namespace {

constexpr float kInitialGainDb = -30.0f;

}  // namespace

Status Monitor::do_get_GaindB(float* value) {
  *value = driver::ParameterAsFloat(block_);
  return S_OK;
}

Status Monitor::do_put_GaindB(float value) {
  driver::SetParameterFloat(block_, value);
  // A refused send leaves the new gain stored, so get_GaindB reports it anyway.
  return SendBlock();
}

Status Monitor::do_Init() {
  // Starting from zeros means a repeated Init drops any earlier gain and flags before the driver
  // is read again.
  block_ = {};
  block_.header.length = driver::kPluginControlBlockSize;
  block_.header.effectId = driver::kEffectInputMonitor;
  driver::PluginControlBytes bytes = driver::EncodePluginControl(block_);
  // Only the stage's flags are taken from the driver's answer; a failed read
  // leaves them 0 and Init goes on.
  if (context_ && context_->PluginControls(driver::IOCTL_PLUGIN_GET_CTRLS, &bytes) == 0) {
    if (const auto read = driver::ParsePluginControl(bytes)) block_.header.flags = read->header.flags;
  }
  driver::SetParameterFloat(block_, kInitialGainDb);
  return SendBlock();
}

Status Monitor::SendBlock() {
  driver::PluginControlBytes bytes = driver::EncodePluginControl(block_);
  // No context and a refused request give the same status.
  if (!context_ || context_->PluginControls(driver::IOCTL_PLUGIN_SET_CTRLS, &bytes) != 0) {
    return automation::kDriverBlockFailed;
  }
  return S_OK;
}

}  // namespace vexosrv
