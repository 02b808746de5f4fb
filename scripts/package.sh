#!/usr/bin/env bash
# Builds the Debian package pagequill_<version>_<arch>.deb in the folder given (default:
# build-package): a release build for /usr, without tests or benchmarks, then `cpack -G DEB`.
# Install it with `sudo apt install ./build-package/pagequill_*.deb`.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build-package}"
"$root/scripts/setup.sh"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
    -DPAGEQUILL_BUILD_TESTS=OFF -DPAGEQUILL_BUILD_BENCHMARKS=OFF
cmake --build "$build" -j "$(nproc)"
(cd "$build" && cpack -G DEB)
