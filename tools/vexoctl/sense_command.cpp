/*
 * Subscribes to engine events, then repeatedly polls the jack sense manager, the jacks, their pins
 * and the bass manager, and prints a line whenever the polled view changes. Reader resolves the
 * remote objects once in Open, builds a SenseView on each Read and reports each unreadable member
 * once. ViewLine renders a view as JSON, as tab-separated values or as text. While the loop waits
 * in ProcessEvents between polls, events reach the callback, which prints them and counts
 * JackChange. Subscribe runs before Reader::Open, and the loop ends on a signal, the --count
 * target, a finished run, a timeout, or loss of the bus name's owner.
 */
#include "tools/vexoctl/sense_command.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "tools/vexoctl/event_line.h"
#include "tools/vexoctl/event_subscription.h"
#include "tools/vexoctl/exit_codes.h"
#include "tools/vexoctl/json_text.h"
#include "tools/vexoctl/messages.h"
#include "tools/vexoctl/pin_state.h"
#include "tools/vexoctl/value_text.h"

namespace vexoctl {

namespace {

using automation::Ref;
using automation::Variant;
using automation::client::Reply;
using automation::client::RemoteObject;

// A jack keeps this many readings; later attempts measure into the last slot.
constexpr int kReadingSlots = 60;
// When the polling period cannot be read: the engine's default.
constexpr int kFallbackPeriodMs = 500;

// What a read gave: the value, or the engine's status as text.
struct Value {
  // Set only when the read succeeded.
  std::optional<int32_t> number;
  // The status text, with the description added, when number is empty.
  std::string failure;
};

// `at` picks one of several out-values in a single reply. A reply that is ok but too short still
// yields its status text as the failure.
Value Number(const automation::TypeLibrary& library, const Reply& reply, size_t at = 0) {
  if (reply.ok() && reply.values.size() > at) return {reply.values[at].as<int32_t>(), {}};
  std::string why = StatusText(library, reply.status);
  if (!reply.description.empty()) why += ": " + reply.description;
  return {std::nullopt, why};
}

// An enumerator's name, or its number when it has none, or "-".
std::string Named(const automation::TypeLibrary& library, std::string_view enumeration, const Value& value) {
  if (!value.number) return "-";
  const std::string_view name = EnumeratorName(library, enumeration, *value.number);
  return name.empty() ? std::to_string(*value.number) : std::string(name);
}

// One sensing jack as a single Read saw it. Views are compared as a whole, so any change to a
// field reprints the line.
struct JackView {
  int index = 0;
  std::string name;
  // JSNumSensesAttempted, or 0 when it cannot be read.
  int attempt = 0;
  std::optional<int32_t> left, right;  // newest readings; -1 is an invalid one
  // Enumerator names from JackSense, a bare number for one without a name, or "-" when unreadable.
  std::string sensed, configuration;
  bool operator==(const JackView&) const = default;
};

// A jack the policies have muted, and why (their reasons alone).
struct MutedJack {
  int index = 0;
  std::string name;
  // Only the bits in kPolicyReasons are kept here.
  int32_t reasons = 0;
  bool operator==(const MutedJack&) const = default;
};

// The reasons the engine's policies set on pins.
constexpr int32_t kPolicyReasons = 1 | 2 | 64;  // muteHeadphones, muteSpeakers, muteJackInsertPolicy

struct SenseView {
  std::string state;  // "idle", "starting", "running", "stopping", or "?" when unreadable
  std::vector<JackView> jacks;
  std::vector<MutedJack> muted;
  std::vector<MutedJack> openInputs;  // jacks configured as inputs whose pin records (no reasons)
  std::string bass;                   // the bass manager: "bypassed", "on", or "" when unreadable
  bool operator==(const SenseView&) const = default;
};

// Numbers 0 to 3 index kWords. Any other number shows as its digits, for example 7 shows as "7",
// and a failed read shows as "?".
std::string StateWord(const Value& state) {
  static constexpr const char* kWords[] = {"idle", "starting", "running", "stopping"};
  if (!state.number) return "?";
  if (*state.number >= 0 && *state.number < 4) return kWords[*state.number];
  return std::to_string(*state.number);
}

std::string Ohms(const std::optional<int32_t>& reading) {
  if (!reading) return "-";
  // A negative reading is an invalid one, as JackView's comment says.
  if (*reading < 0) return "invalid";
  return std::to_string(*reading) + " ohm";
}

std::string JsonReading(const std::optional<int32_t>& reading) {
  // Missing and invalid readings both become JSON null.
  return reading && *reading >= 0 ? std::to_string(*reading) : "null";
}

// Reads what the display shows. Members the engine cannot answer show as "-"/"?";
// the first failure of each is reported once on standard error by `complain`.
class Reader {
 public:
  Reader(BusSession& session, const Output& output) : session_(session), output_(output) {}

  // The manager and the Jacks collection must resolve and Count must be readable, otherwise Open
  // reports an error and fails. A jack or pin that fails to resolve stays null, and Read skips it;
  // BassMgr and the polling period are optional.
  bool Open() {
    std::string error;
    ResolveError kind = ResolveError::kNone;
    manager_ = session_.Resolve("JackSenseMgr", &error, &kind);
    if (manager_) jacks_ = session_.Resolve("Jacks", &error, &kind);
    if (!manager_ || !jacks_) {
      Failure(output_.err, error);
      return false;
    }
    const Value count = Number(session_.library(), jacks_->Get("Count"));
    if (!count.number) {
      Failure(output_.err, "the engine did not count its jacks: " + count.failure);
      return false;
    }
    for (int32_t i = 0; i < *count.number; ++i) {
      Ref<RemoteObject> jack = session_.Resolve("Jacks/" + std::to_string(i), &error, &kind);
      // An unresolved jack or a failed Name read leaves the name empty.
      const Reply name = jack ? jack->Get("Name") : Reply{};
      names_.push_back(name.ok() && !name.values.empty() ? name.values.front().as<std::string>() : "");
      // names_, jack_ and pin_ each get one entry per index, so all three stay aligned with jack
      // numbers even when a resolve fails.
      jack_.push_back(jack);
      // Errors from these per-jack resolves overwrite `error` but are not reported.
      pin_.push_back(jack ? session_.Resolve("Jacks/" + std::to_string(i) + "/Pin", &error, &kind) : nullptr);
    }
    // The speaker-setup policy switches it; a board without one shows nothing.
    bass_ = session_.Resolve("BassMgr", &error, &kind);
    Ref<RemoteObject> application = session_.Application(&error);
    const Value period = application ? Number(session_.library(), application->Get("PollingPeriod")) : Value{};
    // A zero, negative or unreadable period falls back to kFallbackPeriodMs.
    periodMs_ = period.number && *period.number > 0 ? *period.number : kFallbackPeriodMs;
    return true;
  }

  int periodMs() const { return periodMs_; }
  // The jack's display name; "" for a jack it does not know.
  std::string NameOf(int32_t index) const {
    // Guards against negative or too-large indices that come from event values.
    return index >= 0 && static_cast<size_t>(index) < names_.size() ? names_[static_cast<size_t>(index)] : "";
  }

  SenseView Read() {
    const auto& library = session_.library();
    SenseView view;
    // "?" is passed so that the one-time message names what StateWord shows for a failed read.
    view.state = StateWord(Checked("the sense manager's State", Number(library, manager_->Get("State")), "?"));
    for (size_t i = 0; i < jack_.size(); ++i) {
      if (!jack_[i]) continue;
      RemoteObject& jack = *jack_[i];
      const Value sensing = Checked("JackSenseInProgress", Number(library, jack.Get("JackSenseInProgress")));
      // Jacks that are not sensing, or whose flag cannot be read, are left out of view.jacks.
      if (sensing.number.value_or(0) == 0) continue;
      JackView v;
      v.index = static_cast<int>(i);
      v.name = names_[i];
      v.attempt = Checked("JSNumSensesAttempted", Number(library, jack.Get("JSNumSensesAttempted"))).number.value_or(0);
      if (v.attempt > 0) {
        // The slot holding the newest reading: attempts 1 to 60 use slot attempt-1, and later
        // attempts all use slot 59, so attempt 75 reads slot 59. It is cast to int16_t for the
        // call's argument.
        const int16_t newest = static_cast<int16_t>(std::min(v.attempt, kReadingSlots) - 1);
        const Reply data = jack.Call("GetSenseData", {Variant(newest)});
        // Left and right come from one reply, and only the left read goes through Checked, so a
        // failed call is reported once, under GetSenseData.
        v.left = Checked("GetSenseData", Number(library, data, 0)).number;
        v.right = Number(library, data, 1).number;
      }
      v.sensed = Named(library, "JackSense", Checked("SensedDevice", Number(library, jack.Get("SensedDevice"))));
      v.configuration =
          Named(library, "JackSense", Checked("Configuration", Number(library, jack.Get("Configuration"))));
      view.jacks.push_back(std::move(v));
    }
    // This second pass covers every jack, sensing or not. ReadPinState returns an empty state for
    // a null jack or pin, so such jacks add nothing.
    for (size_t i = 0; i < jack_.size(); ++i) {
      const PinState pin = ReadPinState(jack_[i].get(), pin_[i].get());
      // Bits other than the policy reasons are masked off: flags 65 keep 65 and the jack is
      // listed, while flags 8 keep 0 and it is not.
      const int32_t reasons = pin.muteFlags.value_or(0) & kPolicyReasons;
      if (reasons != 0) view.muted.push_back({static_cast<int>(i), names_[i], reasons});
      if (pin.inputOpen.value_or(false)) view.openInputs.push_back({static_cast<int>(i), names_[i], 0});
    }
    if (bass_) {
      const Value bypass = Number(library, bass_->Get("bBypass"));
      // An unreadable bypass leaves bass empty, so no bass text or field is printed.
      if (bypass.number) view.bass = *bypass.number != 0 ? "bypassed" : "on";
    }
    return view;
  }

 private:
  // Reports each `what` at most once for the Reader's lifetime, tracked in reported_. The value is
  // returned unchanged, so a read can be wrapped inline.
  const Value& Checked(const std::string& what, const Value& value, const char* shownAs = "-") {
    if (!value.number && std::find(reported_.begin(), reported_.end(), what) == reported_.end()) {
      reported_.push_back(what);
      // std::endl flushes, so the message appears at once beside the live lines.
      output_.err << "vexoctl: " << what << " cannot be read (" << value.failure << "); shown as '" << shownAs << "'"
                  << std::endl;
    }
    return value;
  }

  BusSession& session_;
  const Output& output_;
  Ref<RemoteObject> manager_, jacks_, bass_;
  std::vector<Ref<RemoteObject>> jack_, pin_;
  std::vector<std::string> names_;
  std::vector<std::string> reported_;
  // Holds the fallback until Open reads the engine's period.
  int periodMs_ = kFallbackPeriodMs;
};

// Renders one view as a line. JSON carries the jacks, mutes, open input indices and bass. Value
// mode carries the state and the sensing jacks. Text carries all of it in "|"-separated groups.
std::string ViewLine(const automation::TypeLibrary& library, OutputMode mode, const std::string& time,
                     const SenseView& view) {
  if (mode == OutputMode::kJson) {
    std::string jacks = "[";
    for (const JackView& j : view.jacks) {
      JsonObject o;
      o.Number("index", j.index).Text("name", j.name).Number("attempt", j.attempt);
      o.Raw("left", JsonReading(j.left)).Raw("right", JsonReading(j.right));
      o.Text("sensed", j.sensed).Text("configuration", j.configuration);
      // A size above 1 means something already follows "[", so a separator is needed.
      jacks += (jacks.size() > 1 ? ", " : "") + o.str();
    }
    std::string muted = "[";
    for (const MutedJack& m : view.muted) {
      std::string reasons = "[";
      for (const std::string& name : MuteReasonNames(library, m.reasons)) {
        reasons += (reasons.size() > 1 ? ", " : "") + JsonString(name);
      }
      JsonObject o;
      o.Number("index", m.index).Text("name", m.name).Raw("reasons", reasons + "]");
      muted += (muted.size() > 1 ? ", " : "") + o.str();
    }
    std::string inputs = "[";
    for (const MutedJack& j : view.openInputs) inputs += (inputs.size() > 1 ? ", " : "") + std::to_string(j.index);
    JsonObject line;
    line.Text("time", time).Text("state", view.state).Raw("jacks", jacks + "]");
    line.Raw("muted", muted + "]").Raw("inputs", inputs + "]");
    if (!view.bass.empty()) line.Text("bass", view.bass);
    return line.str();
  }
  if (mode == OutputMode::kValue) {
    // Value mode prints the state and one run of seven fields per sensing jack; mutes, inputs and
    // bass are left out, and readings print as numbers or "null".
    std::string line = time + "\t" + view.state;
    for (const JackView& j : view.jacks) {
      line += "\t" + std::to_string(j.index) + "\t" + std::to_string(j.attempt) + "\t" + JsonReading(j.left) + "\t" +
              JsonReading(j.right) + "\t" + j.sensed + "\t" + j.configuration;
    }
    return line;
  }
  std::string line = time + "  " + view.state;
  // Pads the state to 10 columns, with at least one space: "idle" gets 6 spaces and "starting"
  // gets 2.
  line.append(std::max<size_t>(1, 10 - view.state.size()), ' ');
  for (const JackView& j : view.jacks) {
    line += "| jack " + std::to_string(j.index) + (j.name.empty() ? "" : " (" + j.name + ")") + ": attempt " +
            std::to_string(j.attempt) + ", L " + Ohms(j.left) + ", R " + Ohms(j.right) + ", sensed " + j.sensed +
            ", configured " + j.configuration + " ";
  }
  // What the policies hold: the jacks they mute and the open recording input.
  auto named = [](int index, const std::string& name) {
    return std::to_string(index) + (name.empty() ? "" : " (" + name + ")");
  };
  if (!view.muted.empty()) {
    line += "| muted:";
    for (const MutedJack& m : view.muted) {
      line += " " + named(m.index, m.name) + " for " + MuteReasonsText(library, m.reasons) + ",";
    }
    // Turns the last comma into a space; trailing spaces are trimmed before the line is returned.
    line.back() = ' ';
  }
  if (!view.openInputs.empty()) {
    line += "| input:";
    for (const MutedJack& j : view.openInputs) line += " " + named(j.index, j.name) + ",";
    line.back() = ' ';
  }
  if (!view.bass.empty()) line += "| bass manager " + view.bass;
  while (!line.empty() && line.back() == ' ') line.pop_back();
  return line;
}

}  // namespace

int SenseCommand(BusSession& session, const Output& output, const Options& options, const volatile int* stop) {
  if (!options.words.empty()) return UsageError(output.err, "sense takes no arguments, only its options");
  const auto& library = session.library();
  const automation::DispatchTable* events = library.FindTable(kEventsInterface);
  // Counts JackChange events shown so far; --count compares against it.
  long changes = 0;
  Reader reader(session, output);
  auto onEvent = [&](std::string_view event, const std::vector<Variant>& values) {
    // Events that came in one batch with the last counted change are not shown.
    if (options.count > 0 && changes >= options.count) return;
    const std::string time = Timestamp(std::chrono::system_clock::now());
    std::string line =
        EventLine(library, output.mode, time, events != nullptr ? events->Find(event) : nullptr, event, values);
    // The jack's name makes the line readable.
    if (event == "JackChange" && values.size() >= 2 && output.mode == OutputMode::kText) {
      // NameOf guards the index, so an out-of-range event value just adds no name.
      const std::string name = reader.NameOf(values[1].as<int32_t>());
      if (!name.empty()) line += "  [" + name + "]";
    }
    output.out << line << std::endl;
    // Only JackChange counts toward --count; other events print but are not counted.
    if (event == "JackChange") ++changes;
  };

  std::optional<Subscription> subscription = Subscribe(session, output, options.init, onEvent);
  if (!subscription) return kExitFailed;
  if (!reader.Open()) return kExitFailed;

  const auto started = std::chrono::steady_clock::now();
  // A timeout of 0 or less means no time limit.
  auto timedOut = [&] {
    return options.timeoutSeconds > 0 &&
           std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count() >= options.timeoutSeconds;
  };
  // A run is seen once the state is neither "idle" nor "?", and it is over at the next "idle"; an
  // idle state before any run does not end the loop.
  bool sawRun = false;
  bool runOver = false;
  auto done = [&] {
    return *stop != 0 || (options.count > 0 && changes >= options.count) || (options.untilIdle && runOver) ||
           timedOut();
  };
  // About twice per polling period, so that no state of a tick goes unseen for long.
  const int pollMs = std::max(10, reader.periodMs() / 2);
  // Empty at first, so the first view always prints.
  std::optional<SenseView> shown;
  while (!done()) {
    const SenseView view = reader.Read();
    // Only changed views print, so polls that see the same thing stay quiet.
    if (!shown || view != *shown) {
      output.out << ViewLine(library, output.mode, Timestamp(std::chrono::system_clock::now()), view) << std::endl;
      shown = view;
    }
    if (view.state != "idle" && view.state != "?") sawRun = true;
    if (sawRun && view.state == "idle") runOver = true;
    // Checked again after the read, so a stop or a met condition does not wait through another
    // poll.
    if (done()) break;
    // Handles events for up to pollMs, with done passed along; onEvent runs from inside this call.
    subscription->sink->source()->transport()->ProcessEvents(pollMs, done);
    // A different owner of the engine's bus name means the engine went away. The session is
    // abandoned and the subscription dropped before the failure is reported.
    if (subscription->sink->source()->transport()->ServerOwner() != subscription->owner) {
      session.Abandon();
      subscription.reset();
      return Failure(output.err, "the engine ended (" + std::string(library.busName) + " lost its owner)");
    }
  }
  // Timeout failures apply only when no signal stopped the loop; a timeout with neither --count
  // nor --until-idle ends with kExitOk.
  if (*stop == 0 && timedOut()) {
    if (options.count > 0 && changes < options.count) {
      return Failure(output.err, std::to_string(changes) + " of " + std::to_string(options.count) +
                                     " jack changes came before the timeout");
    }
    // Tells a run that began but did not end apart from no run at all.
    if (options.untilIdle && !runOver) {
      return Failure(output.err, sawRun ? "the sense run did not end before the timeout"
                                        : "no sense run began before the timeout");
    }
  }
  return kExitOk;
}

}  // namespace vexoctl
