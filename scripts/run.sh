#!/usr/bin/env bash
# Sets everything up and runs the program; arguments are passed through
# (no argument shows the settings dialog, /s runs the animation).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh" >&2
exec "$root/build/tovrik" "$@"
