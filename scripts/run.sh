#!/usr/bin/env bash
# Sets up and runs the suite on the simulated codec. It grows as the engine arrives.
#   BUILD_DIR=DIR     the build to run (default build/), configured and built first
#   VEXO_NO_SETUP=1   run the build as it is: no package check, no configure, no build
#   SANDBOX=DIR       where the demo keeps its files (default BUILD_DIR/sandbox)
# Ctrl-C ends it and everything it started.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
[ "${VEXO_NO_SETUP:-}" = 1 ] || "$root/scripts/setup.sh"
# Nothing runs yet, so handing the process over loses no cleanup.
exec "$root/scripts/demo.sh" "$@"
