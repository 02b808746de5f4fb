#!/usr/bin/env bash
# Installs what is missing, builds Pagequill and its tests from scratch and runs every test.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh"
build="$root/build-test"
rm -rf "$build"
"$root/scripts/build.sh" "$build" -DPAGEQUILL_BUILD_BENCHMARKS=ON
cd "$build"
ctest --output-on-failure --timeout 600
