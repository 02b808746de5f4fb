#!/usr/bin/env bash
# Installs what is missing, builds Pagequill and starts it, with an optional document path.
# Without a display it starts the program inside a virtual one.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh"
"$root/scripts/build.sh" "$root/build" -DPAGEQUILL_BUILD_TESTS=OFF -DPAGEQUILL_BUILD_BENCHMARKS=OFF

program="$root/build/ui/pagequill"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "No display found: starting Pagequill inside a virtual display (Xvfb)."
    exec xvfb-run -a -s "-screen 0 1280x800x24" "$program" "$@"
fi
exec "$program" "$@"
