#!/usr/bin/env bash
# The session monitor re-applying the user's settings on a session switch, called
# by scripts/demo.sh once the simulator serves (its environment: bin folder,
# sandbox, device directory). A logind stand-in (python3-dbusmock on a private
# system bus) holds the user's session; the script switches the seat to another
# user, whose own monitor puts his S/PDIF choice into the driver, and back, when
# the user's monitor puts the user's choice back. Everything it starts ends with
# it, also on Ctrl-C.
set -euo pipefail
bin=$BUILD_DIR/bin
root=$(cd "$(dirname "$0")/.." && pwd)
log=$SANDBOX/vexomon.log
monitor=
logind=
cleanup() {
  [ -z "$monitor" ] || { kill -TERM "$monitor" 2>/dev/null || true; wait "$monitor" 2>/dev/null || true; }
  if [ -n "$logind" ]; then
    # Its input closed, the stand-in ends its bus and mock, then itself.
    exec {logind_in}>&- 2>/dev/null || true
    for _ in $(seq 50); do kill -0 "$logind" 2>/dev/null || break; sleep 0.1; done
    kill -TERM "$logind" 2>/dev/null || true
    wait "$logind" 2>/dev/null || true
  fi
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

printf '\n== %s ==\n' "Session monitor: the user's settings back on a session switch (VexoMon)"
if ! /usr/bin/python3 -c 'import dbus, dbusmock' 2>/dev/null; then
  echo "python3-dbusmock is not installed (scripts/setup.sh installs it): no logind stand-in, no session switch."
  exit 0
fi
digital() { "$bin/kdrv22a-sim" ctl --dir "$KDRV22A_DEVICE_DIR" dump dsp | grep '^digital:'; }
choose() {  # USER_CONFIG_FOLDER ENABLED RATE
  XDG_CONFIG_HOME=$1 "$bin/brvreg" set 'Software\Brivanor\Settings' CPL_SpdifTransmitterEnabledByUser bytes "$2"
  XDG_CONFIG_HOME=$1 "$bin/brvreg" set 'Software\Brivanor\Settings' CPL_FixedDigitalOutRate number "$3"
}
mkdir -p -m 0700 "$SANDBOX/other-user/config" "$SANDBOX/other-user/runtime" "$SANDBOX/system-bus"
choose "$XDG_CONFIG_HOME" 01 44100
choose "$SANDBOX/other-user/config" 00 48000
echo "the user chose S/PDIF on at 44100 Hz; another user chose off at 48000 Hz"

# The stand-in prints its bus address, then "ready"; it takes one switch a line.
coproc LOGIND { exec /usr/bin/python3 "$root/tests/integration/cli/logind_stand_in.py" "$SANDBOX/system-bus" demo active; }
logind=$LOGIND_PID
exec {logind_in}>&"${LOGIND[1]}" {logind_out}<&"${LOGIND[0]}"
eval "exec ${LOGIND[1]}>&- ${LOGIND[0]}<&-"  # only the copies stay, so closing one ends its input
read -r system_bus <&"$logind_out"
read -r ready <&"$logind_out"
[ "$ready" = ready ] || { echo "the logind stand-in did not come up"; exit 1; }
switch() { echo "logind: $1"; echo "$1" >&"$logind_in"; read -r _ <&"$logind_out"; }
# Waits (at most 10 s) until the monitor has traced TEXT COUNT times.
traced() { for _ in $(seq 100); do [ "$(grep -c "$1" "$log")" -ge "$2" ] && return; sleep 0.1; done; }
# Waits (at most 10 s) until the driver's S/PDIF record says TEXT, then shows it.
shows() { for _ in $(seq 100); do digital | grep -q "$1" && break; sleep 0.1; done; digital; }

# No session bus here: the engine is not running yet, so the monitor uses kreq.
export VEXOMON_LOG=stderr VEXOMON_LOG_LEVEL=debug DBUS_SYSTEM_BUS_ADDRESS=$system_bus
DBUS_SESSION_BUS_ADDRESS=unix:path=$SANDBOX/no-session-bus XDG_SESSION_ID=demo "$bin/VexoMon" 2> "$log" &
monitor=$!
echo "\$ VexoMon (log-on of session demo)"
shows 'spdif on rate 44100'

switch deactivate
traced 'Session change - X' 1
echo "\$ VexoMon of the other user (session other; no logind for it: it applies once and exits)"
DBUS_SESSION_BUS_ADDRESS=unix:path=$SANDBOX/no-session-bus DBUS_SYSTEM_BUS_ADDRESS=unix:path=$SANDBOX/no-system-bus \
  XDG_SESSION_ID=other XDG_CONFIG_HOME=$SANDBOX/other-user/config XDG_RUNTIME_DIR=$SANDBOX/other-user/runtime \
  "$bin/VexoMon" 2>&1 | sed 's/^/  /'
digital
switch lock
traced 'Session change - X' 2
switch activate
traced 'CONSOLE CONNECT' 1
shows 'spdif on rate 44100'
cleanup
monitor=
logind=
echo "VexoMon printed:"
sed 's/^/  /' "$log"
