#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "VexoSrv/VexoSrv_defaults.h"
#include "VexoSrv/sensing/sensing_context.h"
#include "automation/object.h"
#include "automation/ref.h"

namespace vexosrv {

// Runs jack sensing for the whole system, one step per polling tick: it follows
// the dock, lets every connected jack read its plug switch, and moves through
// idle, starting (tone on, speakers muted, waiting for the tone to settle),
// running (one measurement per tick) and stopping (tone off, one tick before
// the speakers are released). A jack that starts needing sense while a run is
// already going is configured at the next running tick and sensed in that run.
// Errors of single jacks never stop the tick.
class JackSenseMgr final : public automation::Object<IJackSenseMgrDefaults> {
 public:
  explicit JackSenseMgr(std::shared_ptr<SensingContext> context);

 protected:
  automation::Status do_TimerCallback(int32_t lElapsedMsecs) override;
  automation::Status do_get_State(eJSMState* value) override;
  automation::Status do_get_NumJacksBeingSensed(int16_t* value) override;

 private:
  // The owner's jacks, in collection order.
  std::vector<automation::Ref<IJack>> AllJacks() const;
  void CheckDock();
  void SetDocked(int32_t present, const std::vector<automation::Ref<IJack>>& jacks);
  void TickConnectedJacks(const std::vector<automation::Ref<IJack>>& jacks);
  static int CountNeedingSense(const std::vector<automation::Ref<IJack>>& jacks);
  void Step(int needing, const std::vector<automation::Ref<IJack>>& jacks);
  void MoveTo(eJSMState next, int needing);
  // Whether the sense oscillator has run its start-up delay.
  bool ToneSettled() const;
  void StartTone();
  void StopTone();
  static void MuteSpeakers(const std::vector<automation::Ref<IJack>>& jacks);
  static void ReleaseSpeakers(const std::vector<automation::Ref<IJack>>& jacks);
  static void ConfigureJacks(const std::vector<automation::Ref<IJack>>& jacks);
  static void StopSensing(const std::vector<automation::Ref<IJack>>& jacks);
  void RunSenseCycle(const std::vector<automation::Ref<IJack>>& jacks);
  void ToggleMultiplexers();

  // Neither 0 nor 1: the first dock reading always counts as a change.
  static constexpr int32_t kDockNotYetKnown = -1;

  std::shared_ptr<SensingContext> context_;
  eJSMState state_ = jsmIdle;
  int32_t dockPresent_ = kDockNotYetKnown;
};

}  // namespace vexosrv
