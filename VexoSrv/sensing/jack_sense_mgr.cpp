/*
 * Drives system-wide jack sensing from one timer entry point. Each tick reads the dock, ticks the
 * connected jacks and counts those whose NeedsToBeSensed flag reads 1. That count drives a
 * four-state machine held in state_. The jack list is fetched fresh from the context on each tick,
 * so the helpers work on a snapshot and keep no jack between ticks. Per-jack statuses are
 * discarded, so one failing jack never ends the tick.
 */
#include "VexoSrv/sensing/jack_sense_mgr.h"

#include <utility>

#include "VexoSrv/sensing/sense_tone.h"
#include "automation/error_info.h"

namespace vexosrv {

using automation::E_UNEXPECTED;
using automation::Ref;
using automation::S_OK;
using automation::Status;
using automation::Succeeded;

namespace {

using JackList = std::vector<Ref<IJack>>;

// The log's line for a change of state; %d is the number of jacks needing sense.
const char* TransitionText(eJSMState from, eJSMState to) {
  // The text is picked by the target state and, where two states lead there, by the source; only
  // the starting and running texts use the count.
  switch (to) {
    case jsmStarting:
      return from == jsmIdle ? "Jack sense: idle -> starting, %d jack(s) to sense; speakers muted, tone on"
                             : "Jack sense: stopping -> starting, %d jack(s) to sense; tone on again";
    case jsmRunning:
      return "Jack sense: starting -> running, %d jack(s) to sense";
    case jsmStopping:
      return from == jsmStarting ? "Jack sense: starting -> stopping; tone off" : "Jack sense: running -> stopping; tone off";
    case jsmIdle:
      return "Jack sense: stopping -> idle; speakers released";
  }
  return "Jack sense: state %d";
}

// Reads a 0/1 property through a member pointer; a failed getter reads as 0, so such a jack counts
// as neither needing sense nor in progress.
int32_t Flag(IJack& jack, Status (IJack::*get)(int32_t*)) {
  int32_t value = 0;
  return Succeeded((jack.*get)(&value)) ? value : 0;
}

// Only discNormal counts as connected; a failed read also leaves the jack unticked and unsensed.
bool Connected(IJack& jack) {
  Disconnects disconnected = discNormal;
  return Succeeded(jack.get_Disconnected(&disconnected)) && disconnected == discNormal;
}

bool NeedsSense(IJack& jack) { return Flag(jack, &IJack::get_NeedsToBeSensed) == 1; }
bool InProgress(IJack& jack) { return Flag(jack, &IJack::get_JackSenseInProgress) == 1; }

Ref<IPin> PinOf(IJack& jack) {
  Ref<IPin> pin;
  if (automation::Failed(jack.get_Pin(&pin))) return nullptr;
  return pin;
}

}  // namespace

JackSenseMgr::JackSenseMgr(std::shared_ptr<SensingContext> context) : context_(std::move(context)) {}

Status JackSenseMgr::do_get_State(eJSMState* value) {
  *value = state_;
  return S_OK;
}

// The manager keeps no such count.
Status JackSenseMgr::do_get_NumJacksBeingSensed(int16_t* value) {
  *value = 0;
  return S_OK;
}

Status JackSenseMgr::do_TimerCallback(int32_t) {
  // CheckDock runs before the jack list is taken and the jacks are ticked, so a dock socket cut
  // off on this tick is already skipped by Connected.
  if (!context_ || !context_->HasOwner()) return automation::Error(E_UNEXPECTED, "g_pApplication==NULL");
  CheckDock();
  const JackList jacks = AllJacks();
  TickConnectedJacks(jacks);
  Step(CountNeedingSense(jacks), jacks);
  if (dockPresent_ == 1) ToggleMultiplexers();
  return S_OK;
}

JackList JackSenseMgr::AllJacks() const {
  JackList list;
  Ref<IJacks> jacks = context_->Jacks();
  int32_t count = 0;
  // A missing collection or failed count yields an empty list, which counts as zero jacks needing
  // sense; failed or null items are dropped.
  if (!jacks || automation::Failed(jacks->get_Count(&count))) return list;
  for (int32_t i = 0; i < count; ++i) {
    Ref<IJack> jack;
    if (Succeeded(jacks->Item(i, &jack)) && jack) list.push_back(std::move(jack));
  }
  return list;
}

void JackSenseMgr::CheckDock() {
  int32_t present = 0;
  if (!context_->ReadDockPresent(&present)) return;
  present = present != 0 ? 1 : 0;
  const bool changed = present != dockPresent_;
  dockPresent_ = present;
  // dockPresent_ follows every dock kind, but the dock codec and jacks are switched only for
  // dockBios docks.
  if (changed && context_->DockKind() == dockBios) SetDocked(present, AllJacks());
}

void JackSenseMgr::SetDocked(int32_t present, const JackList& jacks) {
  context_->Trace(kTraceJS, present != 0 ? "Jack sense: dock attached" : "Jack sense: dock removed");
  const Disconnects state = present != 0 ? discNormal : discUndocked;
  // The dock's codec replays or caches its settings by itself.
  if (Ref<ICodec> dockCodec = context_->CodecByIndex(1)) (void)dockCodec->put_Disconnected(state);
  for (const Ref<IJack>& jack : jacks) {
    AC97JackLocationCode location = jlNotPresent;
    if (Succeeded(jack->get_Location(&location)) && location == jlDockExternal) (void)jack->put_Disconnected(state);
  }
  (void)context_->TriggerPolicy(kPolicyTriggerDock, present, 0);
}

void JackSenseMgr::TickConnectedJacks(const JackList& jacks) {
  for (const Ref<IJack>& jack : jacks) {
    if (Connected(*jack)) (void)jack->TimerCallback();
  }
}

int JackSenseMgr::CountNeedingSense(const JackList& jacks) {
  int n = 0;
  for (const Ref<IJack>& jack : jacks) n += NeedsSense(*jack) ? 1 : 0;
  return n;
}

// Worked run: in idle with 2 jacks needing sense, the speakers are muted, the tone starts and the
// state moves to starting. Later ticks stay in starting while MsecsRunning is below StartUpDelay
// (480 of 500 waits). The tick that reaches it enters running and configures and measures at once.
// When the count drops to 0, jacks are unconfigured and the tone stops. The next tick releases the
// speakers and returns to idle, or restarts the tone with speakers still muted if the count rose
// again.
void JackSenseMgr::Step(int needing, const JackList& jacks) {
  switch (state_) {
    case jsmIdle:
      if (needing == 0) return;
      MuteSpeakers(jacks);
      StartTone();
      MoveTo(jsmStarting, needing);
      return;
    case jsmStopping:
      if (needing == 0) {
        ReleaseSpeakers(jacks);
        MoveTo(jsmIdle, needing);
      } else {
        StartTone();  // the speakers are still muted
        MoveTo(jsmStarting, needing);
      }
      return;
    case jsmStarting:
    case jsmRunning:
      if (needing == 0) {
        // Reached only when no jack needs sense, so every jack still in progress is unconfigured
        // here; a jack that stops needing sense while others still do stays configured until the
        // whole run ends.
        StopSensing(jacks);
        StopTone();
        MoveTo(jsmStopping, needing);
        return;
      }
      if (state_ == jsmStarting) {
        if (!ToneSettled()) return;
        MoveTo(jsmRunning, needing);
      }
      // Jacks configured here: on the first running tick every jack waiting,
      // later one plugged in while the run goes on.
      ConfigureJacks(jacks);
      RunSenseCycle(jacks);
      return;
  }
}

void JackSenseMgr::MoveTo(eJSMState next, int needing) {
  context_->Trace(kTraceJS, TransitionText(state_, next), needing);
  state_ = next;
}

bool JackSenseMgr::ToneSettled() const {
  Ref<IJSOsc> jsOsc = context_->JSOsc();
  int32_t running = 0;
  int32_t delay = 0;
  // False when there is no oscillator or either getter fails, which holds the manager in starting.
  return jsOsc && Succeeded(jsOsc->get_MsecsRunning(&running)) && Succeeded(jsOsc->get_StartUpDelay(&delay)) &&
         running >= delay;
}

void JackSenseMgr::StartTone() {
  if (const Status s = StartSenseTone(*context_); automation::Failed(s)) {
    context_->Trace(kTraceJS, "Jack sense: the sense tone did not start (0x%08x)", static_cast<int32_t>(s));
  }
}

void JackSenseMgr::StopTone() { (void)StopSenseTone(*context_); }

void JackSenseMgr::MuteSpeakers(const JackList& jacks) {
  for (const Ref<IJack>& jack : jacks) {
    // Only live jacks whose pin is currently configured as a speaker are muted, by adding the
    // muteJackSense flag.
    if (Flag(*jack, &IJack::get_IsLiveJack) != 1) continue;
    Ref<IPin> pin = PinOf(*jack);
    JackSense onPin = jsUnknown;
    if (pin && Succeeded(pin->get_Configuration(&onPin)) && onPin == jsSpkr) {
      (void)pin->MuteSetWithAndOr(muteClearNone, muteJackSense);
    }
  }
}

void JackSenseMgr::ReleaseSpeakers(const JackList& jacks) {
  for (const Ref<IJack>& jack : jacks) {
    if (Ref<IPin> pin = PinOf(*jack)) (void)pin->MuteSetWithAndOr(muteJackSenseClear, static_cast<eMuteFlags>(0));
  }
}

void JackSenseMgr::ConfigureJacks(const JackList& jacks) {
  for (const Ref<IJack>& jack : jacks) {
    if (NeedsSense(*jack) && !InProgress(*jack)) (void)jack->ConfigureForJackSense(1);
  }
}

void JackSenseMgr::StopSensing(const JackList& jacks) {
  for (const Ref<IJack>& jack : jacks) {
    if (!NeedsSense(*jack) && InProgress(*jack)) (void)jack->ConfigureForJackSense(0);
  }
}

void JackSenseMgr::RunSenseCycle(const JackList& jacks) {
  for (size_t i = 0; i < jacks.size(); ++i) {
    IJack& jack = *jacks[i];
    if (!Connected(jack) || !InProgress(jack)) continue;
    JackSense before = jsUnknown;
    (void)jack.get_SensedDevice(&before);
    (void)jack.TakeImpedanceMeasurement();
    JackSense found = jsUnknown;
    // An analysis that fails or finds nothing leaves the jack to be measured again next tick;
    // autoconfiguration and notification run only after a finding, and the traced number is the
    // jack's position in the collection.
    if (automation::Failed(jack.AnalyzeSense(&found)) || found == jsUnknown) continue;
    // A jack whose sense is complete is analysed again on every further tick
    // of the run; the log tells of the first finding only.
    if (before == jsUnknown) {
      context_->Trace(kTraceJS, "Jack sense: jack %d found device %d", static_cast<int32_t>(i), found);
    }
    (void)jack.PerformAutoconfiguration();
    (void)jack.PerformNotification();
  }
}

void JackSenseMgr::ToggleMultiplexers() {
  for (int index = 0;; ++index) {
    Ref<ICodec> codec = context_->CodecByIndex(index);
    if (!codec) return;
    GpioNames mux = gpioUnassociated;
    if (automation::Failed(codec->get_GpioMuxIndex(&mux)) || mux == gpioUnassociated) continue;
    Ref<IGPIOs> lines;
    Ref<IGPIO> line;
    if (automation::Failed(codec->get_GPIOs(&lines)) || !lines || automation::Failed(lines->Item(mux, &line)) ||
        !line) {
      continue;
    }
    int32_t level = 0;
    // Inverts the line each tick, so a multiplexer alternates between its switches; a jack behind
    // it reads its own switch on matching ticks and its cached reading on the others.
    if (Succeeded(line->get_PinState(&level))) (void)line->put_PinState(level != 0 ? 0 : 1);
  }
}

}  // namespace vexosrv
