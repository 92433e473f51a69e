#!/usr/bin/env bash
# Runs PROGRAM on a virtual X display with a tray host in its bottom-right corner.
#   run_under_tray_host.sh PROGRAM [ARGS...]
set -euo pipefail
if ! command -v xvfb-run > /dev/null || ! command -v trayer > /dev/null; then
  echo "xvfb-run or trayer missing (scripts/setup.sh installs them)" >&2
  exit 1
fi
exec xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
  trayer --edge bottom --align right --widthtype pixel --width 100 --height 24 &
  host=$!
  trap "kill $host 2>/dev/null || true" EXIT
  "$@"' tray-host "$@"
