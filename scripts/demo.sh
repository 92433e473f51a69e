#!/usr/bin/env bash
# The suite on the simulated codec, in a private sandbox under build/sandbox
# (nothing in /etc or the user's own settings is touched):
#   1. installs the default board's data into the sandbox's machine settings tree,
#   2. starts the simulated codec kdrv22a-sim with that board,
#   3. brings the engine up by activation, measures a plugged headphone through it,
#      and shows the events of a driver that stops and comes back.
# What is not built yet is said plainly.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bin=$root/build/bin
board=${BOARD:-$root/boards/default.json}
sandbox=$root/build/sandbox
rm -rf "$sandbox"
mkdir -p -m 0700 "$sandbox"/{config,data,state,runtime}
export XDG_CONFIG_HOME=$sandbox/config XDG_DATA_HOME=$sandbox/data XDG_STATE_HOME=$sandbox/state
export XDG_RUNTIME_DIR=$sandbox/runtime
export BRIVANOR_MACHINE_DB=$sandbox/machine.db
export KDRV22A_DEVICE_DIR=$sandbox/runtime/kdrv22a
export VEXOSRV_INI=$sandbox/VexoSrv.ini

pids=()
cleanup() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; wait 2>/dev/null || true; }
trap cleanup EXIT

step() { printf '\n== %s ==\n' "$*"; }
ctl() { echo "\$ kdrv22a-sim ctl $*"; "$bin/kdrv22a-sim" ctl --dir "$KDRV22A_DEVICE_DIR" "$@"; }

step "Installing $(basename "$board") into the sandbox machine tree"
"$bin/kdrv22a-sim" install --board "$board" --machine-db "$BRIVANOR_MACHINE_DB"
"$bin/brvreg" --machine export 'Software\Brivanor\JackSense2\Jack1'

step "Starting the simulated codec"
"$bin/kdrv22a-sim" serve --board "$board" --dir "$KDRV22A_DEVICE_DIR" --seed 1 &
pids+=($!)
for _ in $(seq 50); do [ -S "$KDRV22A_DEVICE_DIR.ctl" ] && break; sleep 0.1; done
ctl jacks

if [ -x "$bin/VexoSrv" ] && [ -x "$bin/vexoctl" ]; then
  exec "$root/scripts/demo-engine.sh"
fi

step "Plugging devices (the engine is not built yet: the codec's own view is shown)"
ctl plug 1 headphone
ctl jacks
ctl log 5
ctl unplug 1
ctl jacks
echo
echo "Not yet here: the VexoSrv engine, sensing, policies and the front ends."
