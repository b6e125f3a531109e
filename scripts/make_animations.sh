#!/usr/bin/env bash
# Remakes the README's animated pictures in docs/images/ from tovrik-render:
# free circles in the frame of coloured bands, two lines of circles, rotating
# pies. Each is 3 s of animation at real speed (a picture every 2nd frame of
# 10 ms, shown for 20 ms), made GIF by ImageMagick and joined by gifsicle.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
render=${TOVRIK_RENDER:-$root/build/tovrik-render}
[ -x "$render" ] || "$root/scripts/setup.sh"
out=$root/docs/images
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

animate() { # animate NAME --set NAME=VALUE...
  local name=$1; shift
  "$render" --size 480x300 --seed 7 --frames 300 --png "$work/$name" --every 2 "$@"
  # Frame by frame, each keeps its exact palette colours (a screen holds at most
  # 16); gifsicle joins them, keeping only what changes from frame to frame.
  local frame
  for frame in "$work/$name"/frame-*.png; do convert "$frame" "${frame%.png}.gif"; done
  gifsicle -O3 --no-warnings --delay 2 --loopcount=forever "$work/$name"/frame-*.gif -o "$out/$name.gif"
  local bytes
  bytes=$(stat -c %s "$out/$name.gif")
  echo "$name.gif: $bytes bytes"
  [ "$bytes" -lt 1000000 ] || { echo "$name.gif is 1 MB or more" >&2; return 1; }
}

# Free circles under "Смена цвета при соударении с рамкой (1)": each takes the
# colour of the frame band it touches.
animate frame-bands --set ob=0 --set Color=0 --set ramka=-1 --set dd=3 \
  --set kol=20 --set ddx=2 --set ddy=2
# Two lines of ten circles under "Смена цвета при соударении".
animate lines --set ob=1 --set lk=2 --set lw1=10 --set Color=6 --set size=8 --set ddx=2
# Eight multi-coloured pies that rotate.
animate pies --set ob=0 --set rotate=-1 --set Color=0 --set kol=8 --set size=30 \
  --set ddx=2 --set ddy=1 --set dgt=30
