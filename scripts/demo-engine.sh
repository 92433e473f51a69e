#!/usr/bin/env bash
# The engine part of the demo (called by scripts/demo.sh, which has set up the
# sandbox environment and started the simulated codec). Brings VexoSrv up through
# D-Bus activation on a private session bus, prints the Application's state and
# every event while the simulated driver is stopped and resumed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bin=$root/build/bin
sandbox=$root/build/sandbox
: "${KDRV22A_DEVICE_DIR:?run scripts/demo.sh instead}"

pids=()
cleanup() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; wait 2>/dev/null || true; }
trap cleanup EXIT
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
dbus-daemon --config-file="$sandbox/bus.conf" --nofork --print-address=1 > "$sandbox/bus.address" &
pids+=($!)
for _ in $(seq 50); do [ -s "$sandbox/bus.address" ] && break; sleep 0.1; done
DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$sandbox/bus.address")
export DBUS_SESSION_BUS_ADDRESS
echo "bus: $DBUS_SESSION_BUS_ADDRESS"

step "Watching the engine's events (this client keeps the shared Application alive)"
"$bin/vexoctl" watch --init &
pids+=($!)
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
kill "${pids[1]}" 2>/dev/null || true
sleep 2
pgrep -f "$bin/VexoSrv" >/dev/null && echo "VexoSrv still running" || echo "VexoSrv has ended"
