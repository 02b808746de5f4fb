#!/usr/bin/env bash
# Every speed figure in one place: builds Pagequill for speed, runs each benchmark program built
# from bench/, then measures whole processes in a real X session beside Geany and FeatherPad
# (installed from Debian's packages when missing): start-up with no document, the first preview,
# opening generated 5 MB and 50 MB pages from the command line, the peers both with their own
# defaults and with word wrap set the other way, typing into pages of 1 to 50 MB, and searching.
# Usage: bench/run-all.sh [launches per program, default 7]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
runs="${1:-7}"
build="$root/build-bench"
settings="$root/bench/peer-settings"

"$root/scripts/setup.sh" geany featherpad
"$root/scripts/build.sh" "$build" -DCMAKE_BUILD_TYPE=Release -DPAGEQUILL_BUILD_TESTS=OFF \
    -DPAGEQUILL_BUILD_BENCHMARKS=ON

failed=()
while IFS= read -r benchmark; do
    echo "== $(basename "$benchmark")"
    "$benchmark" || failed+=("$(basename "$benchmark")")
    echo
done < <(find "$build/bench" -maxdepth 1 -type f -executable | sort)

pagequill="Pagequill=$build/ui/pagequill"
geany="Geany=geany --new-instance"
featherpad="FeatherPad=featherpad"

echo "== start-up"
python3 "$root/bench/startup.py" --runs "$runs" "$pagequill" "$geany" "$featherpad"

echo "== preview"
python3 "$root/bench/first_preview.py" --runs "$runs" "$build/ui/pagequill"
echo

documents="$(mktemp -d)"
trap 'rm -rf "$documents"' EXIT
# Geany wraps no lines by default and FeatherPad wraps them: each also runs the other way. The
# 50 MB page takes Geany minutes, so it is opened once after the warm-up launch, and a program
# still busy after two minutes counts with lower bounds.
for size in 5 50; do
    python3 "$root/bench/make_document.py" "$size" "$documents/page-$size.htm"
    echo "== opening a $size MB page"
    python3 "$root/bench/startup.py" --runs "$([ "$size" = 5 ] && echo "$runs" || echo 1)" \
        --document "$documents/page-$size.htm" --timeout 120 \
        --home-files "Geany, wrap on=$settings/geany-wrap" \
        --home-files "FeatherPad, wrap off=$settings/featherpad-no-wrap" \
        "$pagequill" "$geany" "Geany, wrap on=geany --new-instance" "$featherpad" \
        "FeatherPad, wrap off=featherpad"
    echo
done

# Key to screen at the start, middle and end of 1, 5, 20 and 50 MB pages, plain and highlighted.
typists=("Pagequill=pagequill:$build/ui/pagequill" "FeatherPad=qt:featherpad"
         "Geany=gtk:geany --new-instance")
echo "== typing"
python3 "$root/bench/typing.py" "${typists[@]}"
python3 "$root/bench/typing.py" --highlight "${typists[@]}"

# Find next, typing in the find field and Replace all on large pages, key to screen.
echo "== search"
python3 "$root/bench/search.py" "${typists[@]}"

# The markup check beside the Nu Html Checker: agreement on bench/markup/ and whole-process times.
echo "== markup check agreement"
python3 "$root/bench/markup_agreement.py" --build "$build" --sizes 1,20 ||
    failed+=("markup_agreement.py")

if ((${#failed[@]})); then
    echo "Benchmark programs that failed: ${failed[*]}" >&2
    exit 1
fi
