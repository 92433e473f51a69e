#!/usr/bin/env bash
# The suite on the simulated codec, in a private sandbox (nothing in /etc or the
# user's own settings is touched):
#   1. installs the default board's data into the sandbox's machine settings tree,
#   2. starts the simulated codec kdrv22a-sim with that board, and shows
#      passthrough switched on and off (scripts/demo-passthru.sh) and the session
#      monitor re-applying settings on a session switch (scripts/demo-vexomon.sh),
#   3. brings the engine up by activation and shows jack sensing tick by tick while
#      a microphone, headphones and speakers are plugged in and pulled out
#      (scripts/demo-engine.sh); with --interactive, leaves a prompt to plug and
#      unplug devices by name instead.
# What is not built yet is said plainly. It needs no display, and reads from the
# terminal only with --interactive. Every process it starts ends with it, also on
# Ctrl-C.
#   BUILD_DIR=DIR   the build whose programs run (default build/)
#   SANDBOX=DIR     the sandbox (default BUILD_DIR/sandbox, emptied first); a
#                   directory given here must be new or empty
set -euo pipefail
case "${1:-}" in
  "") ;;
  --interactive) export DEMO_INTERACTIVE=1 ;;
  -h|--help) echo "usage: $0 [--interactive]"; exit 0 ;;
  *) echo "demo: unknown option '$1' (--interactive is the only one)" >&2; exit 2 ;;
esac
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${BUILD_DIR:-$root/build}" && pwd)
bin=$build/bin
board=${BOARD:-$root/boards/default.json}
if [ -n "${SANDBOX:-}" ]; then
  sandbox=$SANDBOX
  if [ -e "$sandbox" ] && [ -n "$(ls -A "$sandbox")" ]; then
    echo "demo: SANDBOX=$sandbox is not empty: give a new directory" >&2
    exit 2
  fi
else
  sandbox=$build/sandbox
  rm -rf "$sandbox"
fi
mkdir -p -m 0700 "$sandbox"/{config,data,state,runtime}
sandbox=$(cd "$sandbox" && pwd)
export BUILD_DIR=$build SANDBOX=$sandbox
export XDG_CONFIG_HOME=$sandbox/config XDG_DATA_HOME=$sandbox/data XDG_STATE_HOME=$sandbox/state
export XDG_RUNTIME_DIR=$sandbox/runtime
export BRIVANOR_MACHINE_DB=$sandbox/machine.db
export KDRV22A_DEVICE_DIR=$sandbox/runtime/kdrv22a
export VEXOSRV_INI=$sandbox/VexoSrv.ini
# The engine's sense tone and wake-up silence play on the simulated codec's own
# sound card (kdrv22a-sim alsa-config, written once the simulator serves): the
# sandbox leaves the machine's sound card alone. BRIVANOR_AUDIO_BACKEND=null
# plays on no card at all.
export BRIVANOR_AUDIO_BACKEND=${BRIVANOR_AUDIO_BACKEND:-alsa}
export ALSA_CONFIG_PATH=$sandbox/asound.conf

# Every child is ended and waited for, however the script ends. A signal ends the
# script (the EXIT trap then cleans up); without the exits, bash would carry on.
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill -TERM "$p" 2>/dev/null || true; done
  for p in "${pids[@]}"; do wait "$p" 2>/dev/null || true; done
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

step() { printf '\n== %s ==\n' "$*"; }
ctl() { echo "\$ kdrv22a-sim ctl $*"; "$bin/kdrv22a-sim" ctl --dir "$KDRV22A_DEVICE_DIR" "$@"; }

step "Installing $(basename "$board") into the sandbox machine tree"
"$bin/kdrv22a-sim" install --board "$board" --machine-db "$BRIVANOR_MACHINE_DB"
"$bin/brvreg" --machine export 'Software\Brivanor\JackSense2\Jack1'

step "Starting the simulated codec"
"$bin/kdrv22a-sim" serve --board "$board" --dir "$KDRV22A_DEVICE_DIR" --seed 1 &
pids+=($!)
echo "kdrv22a-sim serve: pid $!"
for _ in $(seq 50); do [ -S "$KDRV22A_DEVICE_DIR.ctl" ] && break; sleep 0.1; done
"$bin/kdrv22a-sim" alsa-config --dir "$KDRV22A_DEVICE_DIR" > "$ALSA_CONFIG_PATH"
ctl jacks
[ ! -x "$bin/brvservice" ] || "$root/scripts/demo-passthru.sh"
[ ! -x "$bin/VexoMon" ] || "$root/scripts/demo-vexomon.sh"

if [ -x "$bin/VexoSrv" ] && [ -x "$bin/vexoctl" ]; then
  # A child, not an exec: this script's cleanup must still end the simulator.
  # `wait` returns at once when a signal comes, so Ctrl-C is not held up.
  # A background job's input is /dev/null unless given one: the prompt of
  # --interactive reads this script's own input (kept on fd 3).
  exec 3<&0
  "$root/scripts/demo-engine.sh" <&3 3<&- &
  pids+=($!)
  wait "$!"
  exit
fi

step "Plugging devices (the engine is not built yet: the codec's own view is shown)"
ctl plug 1 headphone
ctl jacks
ctl log 5
ctl unplug 1
ctl jacks
echo
echo "Not yet here: the VexoSrv engine, sensing, policies and the front ends."
