#!/usr/bin/env bash
# The engine part of the demo (started by scripts/demo.sh, which has set up the
# sandbox environment and started the simulated codec). Brings VexoSrv up through
# D-Bus activation on a private session bus, prints the Application's state and
# every event while the simulated driver is stopped and resumed, and ends with the
# engine: everything started here (the bus, the watcher, and the VexoSrv the bus
# started for us) has ended when this script has, also when it is interrupted.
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
    tr '\0' '\n' < "$f" 2>/dev/null | grep -qxF "SANDBOX=$sandbox" && alive "$pid" && echo "$pid"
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

step "Watching the engine's events (this client keeps the shared Application alive)"
"$bin/vexoctl" watch --init &
watch_pid=$!
pids+=($watch_pid)
wait_until 5 engine_named
echo "VexoSrv: pid $(engine_pid)"
sleep 1

step "The Application"
for p in Version DriverVersion DriverPresent DockSupport PollingPeriod bNotify bAutoConfig; do
  show get Application "$p"
done
show get Codecs Count
show get Jacks Count
show get Codecs/0 ChipID
show get Codecs/0/Pins/1 PinName

step "A headphone in the front green jack, measured with and without the headphone drive"
ctl plug front-green headphone
show put Codecs/0 HeadphoneDriveState hdph3941
show call Codecs/0/Pins/1 MeasureImpedance 0 1 0
show put Codecs/0 HeadphoneDriveState noHeadphone
show call Codecs/0/Pins/1 MeasureImpedance 0 1 0
ctl unplug front-green

step "The simulated driver stops answering, then comes back"
ctl stop
sleep 2
ctl resume
sleep 2

step "The last client lets go; VexoSrv ends after its quiet period"
engine=$(engine_pid)
kill -TERM "$watch_pid" 2>/dev/null || true
wait "$watch_pid" 2>/dev/null || true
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
