/*
 * Keeps exactly one recording input open and the rest muted (PolicyMicInsertSelect), or forces
 * other input pins to "nothing" (PolicyOnly1Input). For the first, OnTrigger sets busy_, and
 * Handle sends each trigger kind to InitialSelection, InputAdded, InputRemoved, Docked or
 * Undocked. Those all change pins only through SetActiveInput and MuteInput, which keep
 * activeInput_ and activePriority_ in step with the pins. For the second, OnTrigger scans every
 * other jack's pin directly and keeps no state.
 */
#include "VexoSrv/policies/input_policies.h"

namespace vexosrv {

using automation::Ref;
using automation::S_OK;
using automation::Status;
using automation::Succeeded;

namespace {

// Whether jack `j` may be the active input; its priority goes to *priority.
bool Candidate(const PolicyJacks& jacks, int32_t j, int32_t* priority) {
  // All four checks must hold, and the priority is written only when the first three pass. A jack
  // with no plug switch counts as plugged here.
  Ref<IJack> jack = jacks.Jack(j);
  return jack && JackConfiguredAsInput(*jack) && ConnectedNormally(*jack) && SomethingPluggedIn(*jack, true) &&
         Succeeded(jack->get_lPriority(priority));
}

bool IsDockJack(const PolicyJacks& jacks, int32_t j) {
  Ref<IJack> jack = jacks.Jack(j);
  AC97JackLocationCode location = jlNotPresent;
  return jack && Succeeded(jack->get_Location(&location)) && location == jlDockExternal;
}

}  // namespace

Status PolicyMicInsertSelect::OnTrigger(const PolicyTrigger& call) {
  // A nested trigger, caused by this policy's own pin writes, returns S_OK at once and leaves the
  // state alone.
  if (busy_) return S_OK;
  context()->Trace(kTracePolicy | kTraceEntry, "PolicyMicInsertSelect::Trigger( %d, %d, %d )\n", call.trigger,
                   call.first, call.second);
  busy_ = true;
  Handle(call);
  busy_ = false;
  return S_OK;
}

void PolicyMicInsertSelect::Handle(const PolicyTrigger& call) {
  const PolicyJacks jacks(context());
  switch (call.trigger) {
    case kPolicyTriggerInit: InitialSelection(jacks); break;
    case kPolicyTriggerJackConfig:
      // For a configuration trigger, second is the jack's new JackSense, and only mic or line-in
      // counts as an input arriving.
      if (IsInputConfiguration(static_cast<JackSense>(call.second))) {
        InputAdded(jacks, call.first);
      } else {
        InputRemoved(jacks, call.first);
      }
      break;
    case kPolicyTriggerJackInsert:
      // For a plug trigger, any nonzero second means something was plugged in.
      if (call.second != 0) {
        InputAdded(jacks, call.first);
      } else {
        InputRemoved(jacks, call.first);
      }
      break;
    case kPolicyTriggerDock:
      // A nonzero first means docked.
      if (call.first != 0) {
        Docked(jacks);
      } else {
        Undocked(jacks);
      }
      break;
    default: break;
  }
}

void PolicyMicInsertSelect::MuteInput(const PolicyJacks& jacks, int32_t j) {
  // With j at -1 there is no pin, so nothing is muted. Muting the active jack also clears the
  // active state.
  if (Ref<IPin> pin = jacks.Pin(j)) (void)pin->put_MicMute(Mute);
  if (j == activeInput_) {
    activeInput_ = -1;
    activePriority_ = -1;
  }
}

void PolicyMicInsertSelect::SetActiveInput(const PolicyJacks& jacks, int32_t j) {
  // The old active input is muted first, which leaves activeInput_ at -1. So if jack j or its pin
  // is missing, the early return leaves no input active. For example, SetActiveInput(jacks, -1)
  // simply closes the current input.
  if (j != activeInput_) MuteInput(jacks, activeInput_);
  Ref<IJack> jack = jacks.Jack(j);
  Ref<IPin> pin = jacks.Pin(j);
  if (!jack || !pin) return;
  // Putting the jack's configuration on its pin again routes the pin to the
  // input selector.
  JackSense configuration = jsUnknown;
  if (Succeeded(jack->get_Configuration(&configuration))) (void)pin->put_Configuration(configuration);
  (void)pin->put_MicMute(Unmute);
  // If the priority read fails, the stored priority stays -1.
  int32_t priority = -1;
  (void)jack->get_lPriority(&priority);
  activeInput_ = static_cast<int16_t>(j);
  activePriority_ = priority;
}

int32_t PolicyMicInsertSelect::FindBest(const PolicyJacks& jacks) {
  int32_t best = -1;
  int32_t bestPriority = -1;
  for (int32_t j = 0; j < jacks.count(); ++j) {
    int32_t priority = 0;
    // The comparison is strict, so the lowest index wins a tie, and a priority of -1 or below is
    // never chosen. For example, priorities 2, 5, 5 pick index 1.
    if (Candidate(jacks, j, &priority) && priority > bestPriority) {
      best = j;
      bestPriority = priority;
    }
  }
  return best;
}

void PolicyMicInsertSelect::InitialSelection(const PolicyJacks& jacks) {
  // The state is cleared first, so the routing loop below mutes nothing left over from an earlier
  // selection.
  activeInput_ = -1;
  activePriority_ = -1;
  // Every input jack is routed once and muted; then the best one is opened.
  for (int32_t i = 0; i < jacks.count(); ++i) {
    Ref<IJack> jack = jacks.Jack(i);
    if (!jack || !JackConfiguredAsInput(*jack)) continue;
    // SetActiveInput makes i active and MuteInput then clears it again, so the state is back to -1
    // after each jack.
    SetActiveInput(jacks, i);
    MuteInput(jacks, i);
  }
  if (const int32_t best = FindBest(jacks); best >= 0) SetActiveInput(jacks, best);
}

void PolicyMicInsertSelect::InputAdded(const PolicyJacks& jacks, int32_t k) {
  int32_t priority = 0;
  if (!Candidate(jacks, k, &priority)) return;
  // With no input active, activePriority_ is -1, so the newcomer wins. For example, an active
  // input of priority 3 keeps its place against a newcomer of 2 and loses to a newcomer of 3.
  if (priority < activePriority_) {
    MuteInput(jacks, k);
    // Passing the active index skips the mute of the old input and routes and unmutes it again.
    SetActiveInput(jacks, activeInput_);
  } else {
    SetActiveInput(jacks, k);
  }
}

void PolicyMicInsertSelect::InputRemoved(const PolicyJacks& jacks, int32_t k) {
  // Removing a jack that is not active changes nothing. If no candidate is left, FindBest gives -1
  // and the input closes.
  if (k != activeInput_) return;
  SetActiveInput(jacks, FindBest(jacks));
}

void PolicyMicInsertSelect::Docked(const PolicyJacks& jacks) {
  for (int32_t j = 0; j < jacks.count(); ++j) {
    Ref<IJack> jack = jacks.Jack(j);
    // InputAdded checks Candidate again, so the extra dock and plug checks only narrow which jacks
    // are tried.
    if (jack && IsDockJack(jacks, j) && JackConfiguredAsInput(*jack) && SomethingPluggedIn(*jack, true)) {
      InputAdded(jacks, j);
    }
  }
}

void PolicyMicInsertSelect::Undocked(const PolicyJacks& jacks) {
  if (activeInput_ >= 0 && IsDockJack(jacks, activeInput_)) InputRemoved(jacks, activeInput_);
}

Status PolicyOnly1Input::OnTrigger(const PolicyTrigger& call) {
  // Only a configuration trigger for a jack in the trigger set acts. Every other trigger is
  // acknowledged without change.
  if (call.trigger != kPolicyTriggerJackConfig || !JackInSet(triggerJacks(), call.first)) return S_OK;
  const PolicyJacks jacks(context());
  for (int32_t i = 0; i < jacks.count(); ++i) {
    // The jack that was just reconfigured is left as it is.
    if (i == call.first) continue;
    Ref<IPin> pin = jacks.Pin(i);
    JackSense configuration = jsUnknown;
    // This reads the pin's configuration, not the jack's. Mic and line-in both count as inputs.
    if (pin && Succeeded(pin->get_Configuration(&configuration)) && IsInputConfiguration(configuration)) {
      (void)pin->put_Configuration(jsNone);
    }
  }
  return S_OK;
}

}  // namespace vexosrv
