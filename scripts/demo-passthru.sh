#!/usr/bin/env bash
# Passthrough on the simulated codec's sound card, called by scripts/demo.sh once
# the simulator serves (its environment: bin folder, sandbox, ALSA_CONFIG_PATH):
# the card records a tone, brvservice runs in a console, -startpassthru from
# another process plays the recording back, the card reports what it heard, and
# -stoppassthru ends it. Everything it starts ends with it.
set -euo pipefail
bin=$BUILD_DIR/bin
console=$SANDBOX/brvservice.log
pid=
cleanup() { [ -z "$pid" ] || { kill -INT "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; }; }
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

printf '\n== %s ==\n' "Passthrough: what the card records is played back (brvservice)"
"$bin/kdrv22a-sim" ctl --dir "$KDRV22A_DEVICE_DIR" card capture tone 440 -12
BRVSERVICE_LOG=stderr "$bin/brvservice" -debug > "$console" 2>&1 &
pid=$!
for _ in $(seq 50); do [ -S "$XDG_RUNTIME_DIR/BrvPipe" ] && break; sleep 0.1; done
echo "\$ brvservice -startpassthru"
"$bin/brvservice" -startpassthru
sleep 1.5
echo "\$ kdrv22a-sim ctl card"
"$bin/kdrv22a-sim" ctl --dir "$KDRV22A_DEVICE_DIR" card
echo "\$ brvservice -stoppassthru"
"$bin/brvservice" -stoppassthru
"$bin/kdrv22a-sim" ctl --dir "$KDRV22A_DEVICE_DIR" card capture silence
cleanup
pid=
echo "brvservice -debug printed:"
sed 's/^/  /' "$console"
