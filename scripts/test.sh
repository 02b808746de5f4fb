#!/usr/bin/env bash
# Installs what is missing, builds Pagequill and its tests from scratch and runs every test;
# then runs them again built with AddressSanitizer and UndefinedBehaviorSanitizer, and fuzzes
# the core logic for a bounded time with libFuzzer.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh"
jobs="$(nproc)"
# Line tables are enough for the failures' stack traces and build three times faster than full
# debugging information under the sanitizers.
line_tables=(-DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG")
# A test that fails runs once more before it counts as failed: on the offscreen platform, where
# the browser engine draws without a GPU, the engine now and then drops the first page of a
# fresh side preview (a message of its own between its processes is rejected), which no test
# can wait out. Only a test that fails both times fails the run, and each failure is printed.
retry=(--repeat until-pass:2)
build="$root/build-test"
rm -rf "$build"
"$root/scripts/build.sh" "$build" -DPAGEQUILL_BUILD_BENCHMARKS=ON "${line_tables[@]}"
(cd "$build" && ctest --output-on-failure --timeout 600 -j "$jobs" "${retry[@]}")

sanitized="$root/build-test-sanitize"
rm -rf "$sanitized"
"$root/scripts/build.sh" "$sanitized" -DPAGEQUILL_SANITIZE=ON -DPAGEQUILL_BUILD_BENCHMARKS=OFF \
    "${line_tables[@]}"
(cd "$sanitized" &&
    LSAN_OPTIONS="suppressions=$root/tests/sanitizer/lsan.supp:print_suppressions=0" \
    UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure --timeout 600 -j "$jobs" "${retry[@]}")

fuzz="$root/build-test-fuzz"
rm -rf "$fuzz"
CC=clang CXX=clang++ "$root/scripts/build.sh" "$fuzz" -DPAGEQUILL_FUZZ=ON "${line_tables[@]}"
(cd "$fuzz" && ctest --output-on-failure -j "$jobs")
