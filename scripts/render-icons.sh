#!/usr/bin/env bash
# Renders the PNG icons in dist/linux/icons/hicolor/ from the scalable SVG (run after changing it;
# the PNGs are kept in the repository so that a build needs no renderer).
set -euo pipefail
cd "$(dirname "$0")/.."
icons=dist/linux/icons/hicolor
for size in 16 22 24 32 48 64 128 256; do
  mkdir -p "$icons/${size}x${size}/apps"
  rsvg-convert -w "$size" -h "$size" "$icons/scalable/apps/tolvane.svg" \
    -o "$icons/${size}x${size}/apps/tolvane.png"
done
