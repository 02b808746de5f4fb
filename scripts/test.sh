#!/usr/bin/env bash
# Installs what is missing, builds Pagequill and its tests from scratch and runs every test;
# then runs them again built with AddressSanitizer and UndefinedBehaviorSanitizer, and fuzzes
# the core logic for a bounded time with libFuzzer.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh"
build="$root/build-test"
rm -rf "$build"
"$root/scripts/build.sh" "$build" -DPAGEQUILL_BUILD_BENCHMARKS=ON
(cd "$build" && ctest --output-on-failure --timeout 600)

sanitized="$root/build-test-sanitize"
rm -rf "$sanitized"
"$root/scripts/build.sh" "$sanitized" -DPAGEQUILL_SANITIZE=ON -DPAGEQUILL_BUILD_BENCHMARKS=OFF
(cd "$sanitized" &&
    LSAN_OPTIONS="suppressions=$root/tests/sanitizer/lsan.supp:print_suppressions=0" \
    UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure --timeout 600)

fuzz="$root/build-test-fuzz"
rm -rf "$fuzz"
CC=clang CXX=clang++ "$root/scripts/build.sh" "$fuzz" -DPAGEQUILL_FUZZ=ON
(cd "$fuzz" && ctest --output-on-failure)
