#!/usr/bin/env bash
# Draws the PNG sizes of Pagequill's icon from its SVG (rsvg-convert, Debian's librsvg2-bin).
# The PNGs are kept in the repository, so building needs neither this script nor the tool: run
# it again after changing resources/icons/hicolor/scalable/apps/pagequill.svg.
set -euo pipefail

icons="$(cd "$(dirname "$0")/../resources/icons/hicolor" && pwd)"
for size in 16 32 48 64 128 256; do
    mkdir -p "$icons/${size}x${size}/apps"
    rsvg-convert --width "$size" --height "$size" --format png \
        --output "$icons/${size}x${size}/apps/pagequill.png" "$icons/scalable/apps/pagequill.svg"
done
