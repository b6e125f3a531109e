#!/usr/bin/env bash
# Remakes the icon's PNG sizes from data/icons/tovrik.svg (rsvg-convert, from
# librsvg2-bin). The PNGs are committed, so a build needs no SVG renderer.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
for size in 48 256; do
  rsvg-convert -w "$size" -h "$size" "$root/data/icons/tovrik.svg" \
    -o "$root/data/icons/${size}x${size}/tovrik.png"
done
