#!/usr/bin/env bash
# The engine part of the demo (started by scripts/demo.sh, which has set up the
# sandbox environment and started the simulated codec). Brings VexoSrv up through
# D-Bus activation on a private session bus and shows jack sensing live with
# `vexoctl sense`: a microphone, headphones and speakers plugged one at a time
# (waiting for each JackChange), then unplugged, with the jacks' configurations
# after each step. DEMO_INTERACTIVE=1 leaves a prompt instead (plug, unplug,
# jacks, help, quit). Everything started here (the bus, the display, and the
# VexoSrv the bus started for us) has ended when this script has, also when it is
# interrupted.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
: "${KDRV22A_DEVICE_DIR:?run scripts/demo.sh instead}"
: "${SANDBOX:?run scripts/demo.sh instead}"
bin=$BUILD_DIR/bin
sandbox=$SANDBOX
name=com.brivanor.VexoSrv
# Nothing here may reach the user's own session bus.
unset DBUS_SESSION_BUS_ADDRESS

# Asks the private bus (once it runs) about the engine's name.
bus_call() {
  dbus-send --session --print-reply=literal --reply-timeout=2000 --dest=org.freedesktop.DBus \
    /org/freedesktop/DBus "org.freedesktop.DBus.$1" "string:$name" 2>/dev/null
}
engine_pid() { bus_call GetConnectionUnixProcessID | awk '{print $2}'; }
engine_named() { [ "$(bus_call NameHasOwner | awk '{print $2}')" = true ]; }
# A process that has ended but is not reaped yet (the bus is VexoSrv's parent) counts as ended.
alive() { [ -r "/proc/$1/stat" ] && ! awk '{ exit ($3 == "Z") ? 0 : 1 }' "/proc/$1/stat" 2>/dev/null; }
# wait_until SECONDS COMMAND...: true once COMMAND succeeds, false when time is up.
wait_until() {
  local tenths=$(($1 * 10)); shift
  for _ in $(seq "$tenths"); do "$@" && return 0; sleep 0.1; done
  return 1
}
engine_gone() { ! engine_named; }
process_gone() { ! alive "$1"; }
# The VexoSrv processes the bus started for this sandbox (they carry its SANDBOX),
# whatever state the bus is in.
sandbox_engines() {
  local f pid
  for f in /proc/[0-9]*/environ; do
    pid=${f#/proc/}; pid=${pid%/environ}
    [ "$(cat "/proc/$pid/comm" 2>/dev/null)" = VexoSrv ] || continue
    tr '\0' '\n' 2>/dev/null < "$f" | grep -qxF "SANDBOX=$sandbox" && alive "$pid" && echo "$pid"
  done
  return 0
}

pids=()
bus_pid=""
cleanup() {
  for p in "${pids[@]}"; do kill -TERM "$p" 2>/dev/null || true; done
  # The watcher goes first: one that saw its engine end would start a new one.
  for p in "${pids[@]}"; do wait "$p" 2>/dev/null || true; done
  # The bus started VexoSrv, so it is not our child; it ends (settings saved)
  # before its bus does.
  local engine
  for engine in $(sandbox_engines); do
    kill -TERM "$engine" 2>/dev/null || true
    wait_until 5 process_gone "$engine" || kill -KILL "$engine" 2>/dev/null || true
  done
  [ -z "$bus_pid" ] || kill -TERM "$bus_pid" 2>/dev/null || true
  [ -z "$bus_pid" ] || wait "$bus_pid" 2>/dev/null || true
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
step() { printf '\n== %s ==\n' "$*"; }
show() { echo "\$ vexoctl $*"; "$bin/vexoctl" "$@" || true; }
ctl() { echo "\$ kdrv22a-sim ctl $*"; "$bin/kdrv22a-sim" ctl --dir "$KDRV22A_DEVICE_DIR" "$@"; }

step "Registering VexoSrv for activation (in the sandbox) and starting a private session bus"
"$bin/VexoSrv" -RegServer
ls "$XDG_DATA_HOME/dbus-1/services"
# A bus of our own, so that activation finds the build's VexoSrv and the user's
# session is never touched; activated services inherit this environment.
cat > "$sandbox/bus.conf" <<CONF
<busconfig>
  <type>session</type>
  <listen>unix:tmpdir=$XDG_RUNTIME_DIR</listen>
  <servicedir>$XDG_DATA_HOME/dbus-1/services</servicedir>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
CONF
# The engine's log (standard error, inherited through the bus) goes to a file.
VEXOSRV_LOG=stderr dbus-daemon --config-file="$sandbox/bus.conf" --nofork --print-address=1 \
  > "$sandbox/bus.address" 2> "$sandbox/engine.log" &
bus_pid=$!
wait_until 5 test -s "$sandbox/bus.address"
DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$sandbox/bus.address")
export DBUS_SESSION_BUS_ADDRESS
echo "bus: $DBUS_SESSION_BUS_ADDRESS (pid $bus_pid); the engine's log: $sandbox/engine.log"

step "Following jack sensing (vexoctl sense; this client keeps the shared Application alive)"
# The display writes to a file that is shown as it grows, so the demo can also wait
# for what it prints (a JackChange, the manager back at idle).
sense_log=$sandbox/sense.log
: > "$sense_log"
"$bin/vexoctl" sense --init > "$sense_log" 2>&1 &
sense_pid=$!
pids+=($sense_pid)
tail -n +1 -f "$sense_log" &
pids+=($!)
wait_until 10 engine_named
echo "VexoSrv: pid $(engine_pid)"
wait_until 10 grep -q '  idle' "$sense_log" || true

changes() { grep -c 'JackChange' "$sense_log" || true; }
changes_before=0
new_change() { [ "$(changes)" -gt "$changes_before" ]; }
# The display's newest line of its own (an event's line has one space after the time).
idle_now() { grep -E '^[^ ]+  ' "$sense_log" | tail -n 1 | grep -qE '^[^ ]+  idle'; }

step "The Application and the board's jacks"
for p in DriverPresent PollingPeriod bAutoConfig; do show get Application "$p"; done
show jacks
echo "(the wake-up silence the engine played at Init, as the simulated sound card heard it)"
ctl card || true

# plug_and_watch JACK DEVICE: plugs, waits for the engine's JackChange and for the
# sense run to end, then shows the jack's new configuration.
plug_and_watch() {
  changes_before=$(changes)
  ctl plug "$1" "$2" || return 1
  if wait_until 20 new_change; then
    wait_until 10 idle_now || true
  else
    echo "(no JackChange within 20 s)"
  fi
  show jacks
}

# unplug_and_watch JACK: unplugs and gives the engine two ticks to see it.
unplug_and_watch() {
  ctl unplug "$1" || return 1
  sleep 1.2
  wait_until 5 idle_now || true
  show jacks
}

# The board's installation asks its jacks to configure themselves and to notify
# only for "nothing"; sensing is worth it only for a jack that acts on a device.
step "Every jack configures itself and notifies for any device it senses"
jack_count=$("$bin/vexoctl" get Jacks Count)
echo "\$ vexoctl put Jacks/N AutoConfigure jsbmAll; vexoctl put Jacks/N Notify jsbmAll   (N = 0..$((jack_count - 1)))"
changes_before=$(changes)
for ((n = 0; n < jack_count; n++)); do
  "$bin/vexoctl" put "Jacks/$n" AutoConfigure jsbmAll > /dev/null
  "$bin/vexoctl" put "Jacks/$n" Notify jsbmAll > /dev/null
done
echo "(the speakers the board has in the rear green jack are sensed now)"
if wait_until 20 new_change; then wait_until 10 idle_now || true; fi
show jacks

# With a display, the tray notifier runs beside the engine: its dialog shows each
# device in the screen's corner and its icon the mix (flags: offer the speaker
# wizard, follow with the icon, show the dialog). Its windows are saved for review.
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -x "$bin/VexoSysTray" ]; then
  step "The tray notifier VexoSysTray beside the engine"
  show put Application JackSenseMode 11
  "$bin/VexoSysTray" --screenshot "$sandbox/screenshots" &
  tray_pid=$!
  pids+=($tray_pid)
  echo "VexoSysTray: pid $tray_pid; its windows are saved in $sandbox/screenshots"
  sleep 1
fi

if [ "${DEMO_INTERACTIVE:-}" = 1 ]; then
  step "Your turn"
  cat <<'HELP'
Commands (the display above keeps running):
  plug JACK DEVICE   plug a device in: mic, headphone, speakers, line, loose, open or N ohms
  unplug JACK        pull it out
  jacks              the engine's view of the jacks
  help               this text
  quit               end the demo (Ctrl-C and end of input too)
JACK is a number (0..) or a name as 'jacks' lists them (rear-pink, front-green, ...).
HELP
  while true; do
    # A terminal gets line editing; from a pipe the prompt is printed by hand.
    if [ -t 0 ]; then
      read -r -e -p "demo> " cmd a b || break
    else
      printf 'demo> '
      read -r cmd a b || break
    fi
    case $cmd in
      "") ;;
      plug) if [ -n "$a" ] && [ -n "$b" ]; then plug_and_watch "$a" "$b" || true; else echo "plug JACK DEVICE"; fi ;;
      unplug) if [ -n "$a" ]; then unplug_and_watch "$a" || true; else echo "unplug JACK"; fi ;;
      jacks) show jacks; "$bin/kdrv22a-sim" ctl --dir "$KDRV22A_DEVICE_DIR" jacks || true ;;
      help) echo "plug JACK DEVICE | unplug JACK | jacks | help | quit" ;;
      quit|exit) break ;;
      *) echo "unknown command '$cmd' (help lists them)" ;;
    esac
  done
else
  # The board's policies: headphones mute the speaker jacks (MUTED: Headphones), and
  # the plugged input of the highest priority records (INPUT: open).
  step "A microphone into the rear pink jack (it becomes the recording input)"
  plug_and_watch rear-pink mic
  step "Headphones into the front green jack (the speaker jacks are muted and the bass manager is bypassed while they are in)"
  plug_and_watch front-green headphone
  step "Powered speakers into the rear blue jack, the headphones still in (muted as well)"
  plug_and_watch rear-blue speakers
  step "Unplugging them again (out with the headphones, the speakers play again and the bass manager is back on)"
  for jack in rear-pink front-green rear-blue; do unplug_and_watch "$jack"; done
fi

step "The last client lets go; VexoSrv ends after its quiet period"
engine=$(engine_pid)
for client in "$sense_pid" ${tray_pid:-}; do
  kill -TERM "$client" 2>/dev/null || true
  wait "$client" 2>/dev/null || true
done
# The name goes about half a second after the last client, the process a second later.
if wait_until 10 engine_gone && wait_until 5 process_gone "$engine"; then
  echo "VexoSrv has ended (its bus name is free, pid $engine is gone)"
else
  echo "VexoSrv is still running 15 s after its last client left" >&2
  exit 1
fi
echo
echo "What the engine logged:"
cat "$sandbox/engine.log"
