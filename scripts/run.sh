#!/usr/bin/env bash
# Sets up and runs the suite on the simulated codec. It grows as the engine arrives.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
exec "$root/scripts/demo.sh" "$@"
