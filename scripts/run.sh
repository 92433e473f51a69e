#!/usr/bin/env bash
# Sets up and runs the jack demo on the simulated codec (scripts/demo.sh):
#   scripts/run.sh                  plugs a microphone, headphones and speakers and
#                                   shows the engine sensing them, tick by tick
#   scripts/run.sh --interactive    a prompt to plug and unplug devices yourself
#   BUILD_DIR=DIR     the build to run (default build/), configured and built first
#   VEXO_NO_SETUP=1   run the build as it is: no package check, no configure, no build
#   SANDBOX=DIR       where the demo keeps its files (default BUILD_DIR/sandbox)
# Ctrl-C ends it and everything it started.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
[ "${VEXO_NO_SETUP:-}" = 1 ] || "$root/scripts/setup.sh"
# Nothing runs yet, so handing the process over loses no cleanup.
exec "$root/scripts/demo.sh" "$@"
