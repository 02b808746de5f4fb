#!/usr/bin/env bash
# Every speed figure in one place: builds Pagequill for speed, runs each benchmark program built
# from bench/, then measures whole-process start-up time and memory of Pagequill against Geany
# and Bluefish (installed from Debian's packages when missing).
# Usage: bench/run-all.sh [runs per program, default 5]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
runs="${1:-5}"
build="$root/build-bench"

"$root/scripts/setup.sh" geany bluefish
"$root/scripts/build.sh" "$build" -DCMAKE_BUILD_TYPE=Release -DPAGEQUILL_BUILD_TESTS=OFF \
    -DPAGEQUILL_BUILD_BENCHMARKS=ON

failed=()
while IFS= read -r benchmark; do
    echo "== $(basename "$benchmark")"
    "$benchmark" || failed+=("$(basename "$benchmark")")
    echo
done < <(find "$build/bench" -maxdepth 1 -type f -executable | sort)

echo "== start-up"
python3 "$root/bench/startup.py" --runs "$runs" \
    "Pagequill=$build/ui/pagequill" "Geany=geany --new-instance" "Bluefish=bluefish"

if ((${#failed[@]})); then
    echo "Benchmark programs that failed: ${failed[*]}" >&2
    exit 1
fi
