#!/usr/bin/env bash
# Measures the screen saver as a user would see it: runs `tovrik /s` under a
# virtual X server at 1920x1080x24 with fresh (first-run) settings and reports
#  - the CPU time of the program and of the X server per wall second, taken from
#    /proc/PID/stat (utime + stime) over a window of 10 s without any other X client;
#  - the frame rate seen on the screen, measured from outside after that window:
#    screenshots a known time apart, and how far the circles moved between them.
#    With the first-run settings every circle moves 1 pixel per frame on each
#    axis, so a circle that did not bounce moved d pixels on both axes in d frames.
#
# Usage: measure_performance.sh [path/to/tovrik]   (default: build/tovrik)
#        measure_performance.sh --displacement A.png B.png
#          prints "d votes circlesA circlesB": the displacement in pixels that
#          most circles share between two pictures of the screen, how many agree,
#          and the isolated circles found in each
# Environment: MEASURE_SECONDS (default 10), SHOT_GAP (seconds between
# screenshots, default 3), SHOT_INTERVALS (number of gaps, default 3),
# MEASURE_SETTINGS (a settings file to run with instead of the first-run
# settings; the frame rate needs circles of speed 1 on both axes) and
# CIRCLE_RADIUS (their radius, default 10).
# Needs Xvfb, ImageMagick (import, convert) and xdotool.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
radius=${CIRCLE_RADIUS:-10}  # circle radius; 10 in the first-run settings

# Centres of the isolated circles in a picture: white components of exactly a
# circle's bounding box after thresholding everything that is not black.
circle_centres() {
  local side=$((2 * radius + 1))
  convert "$1" -colorspace gray -threshold 0 \
    -define connected-components:verbose=true -connected-components 8 null: |
    awk -v side="$side" -v r="$radius" '
      $NF ~ /(255|white)/ && split($2, g, /[x+]/) == 4 && g[1] == side && g[2] == side {
        print g[3] + r, g[4] + r
      }'
}

# Displacement d common to most circles between two pictures: every pair of
# circles (a in A, b in B) whose offsets agree on both axes (|dx| = |dy| within
# a pixel, since a screenshot may catch a frame half presented) votes for
# d = max(|dx|, |dy|); prints the d with most votes (counting its neighbours),
# the number of those votes and the circles seen in each picture.
displacement() {
  local a b
  a=$(circle_centres "$1")
  b=$(circle_centres "$2")
  awk -v A="$a" -v B="$b" '
    function abs(v) { return v < 0 ? -v : v }
    BEGIN {
      na = split(A, la, "\n"); nb = split(B, lb, "\n")
      if (A == "") na = 0; if (B == "") nb = 0
      for (i = 1; i <= na; i++) for (j = 1; j <= nb; j++) {
        split(la[i], p, " "); split(lb[j], q, " ")
        dx = abs(q[1] - p[1]); dy = abs(q[2] - p[2])
        if (abs(dx - dy) <= 1 && dx + dy > 0) votes[dx > dy ? dx : dy]++
      }
      best = -1; most = 0
      for (d in votes) {
        s = votes[d] + votes[d - 1] + votes[d + 1]
        if (s > most || (s == most && d + 0 < best)) { most = s; best = d + 0 }
      }
      # Mean over the winning bin and its neighbours.
      sum = 0; n = 0
      for (d = best - 1; d <= best + 1; d++) if (d in votes) { sum += d * votes[d]; n += votes[d] }
      printf "%.1f %d %d %d\n", (n ? sum / n : 0), most, na, nb
    }'
}

if [ "${1:-}" = "--displacement" ]; then
  displacement "$2" "$3"
  exit 0
fi

program=${1:-$root/build/tovrik}
seconds=${MEASURE_SECONDS:-10}
gap=${SHOT_GAP:-3}
shots=${SHOT_INTERVALS:-3}
[ -x "$program" ] || { echo "no program at $program (build it first)" >&2; exit 1; }
for tool in Xvfb import convert xdotool; do
  command -v "$tool" >/dev/null || { echo "$tool is missing (scripts/setup.sh installs it)" >&2; exit 1; }
done

work=$(mktemp -d)
xpid="" tpid=""
cleanup() {
  if [ -n "$tpid" ]; then kill "$tpid" 2>/dev/null || true; fi
  if [ -n "$xpid" ]; then kill "$xpid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xpid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
[ -s "$work/display" ] || { echo "Xvfb did not start" >&2; exit 1; }
DISPLAY=:$(cat "$work/display")
export DISPLAY

mkdir -p "$work/config/tovrik"
if [ -n "${MEASURE_SETTINGS:-}" ]; then cp "$MEASURE_SETTINGS" "$work/config/tovrik/tovrik.ini"; fi
XDG_CONFIG_HOME="$work/config" "$program" /s >"$work/tovrik.log" 2>&1 &
tpid=$!
sleep 2  # start-up and preparation
kill -0 "$tpid" 2>/dev/null || { echo "tovrik /s ended at start" >&2; cat "$work/tovrik.log" >&2; exit 1; }

tck=$(getconf CLK_TCK)
# utime + stime in clock ticks; the fields after the command name, which ends with ')'.
cpu_ticks() { sed 's/.*) //' "/proc/$1/stat" | awk '{print $12 + $13}'; }
now() { date +%s.%N; }

t0=$(now); p0=$(cpu_ticks "$tpid"); x0=$(cpu_ticks "$xpid")
sleep "$seconds"
t1=$(now); p1=$(cpu_ticks "$tpid"); x1=$(cpu_ticks "$xpid")

# A chain of screenshots SHOT_GAP apart. The displacements between neighbours
# add up to the frames shown between the first and the last grab, so only those
# two grab times matter: each lies somewhere inside its import; start to start
# cancels the common start-up time, and the bounds use the whole import times.
declare -a start end
for k in $(seq 0 "$shots"); do
  if [ "$k" -gt 0 ]; then sleep "$gap"; fi
  start[k]=$(now)
  import -window root "$work/shot$k.png"
  end[k]=$(now)
done

xdotool key space 2>/dev/null || true
for _ in $(seq 40); do kill -0 "$tpid" 2>/dev/null || break; sleep 0.05; done
if kill -0 "$tpid" 2>/dev/null; then
  stopped="no (killed)"
else
  stopped="yes"
  tpid=""
fi

frames=0 intervals="" seen=""
for k in $(seq 1 "$shots"); do
  read -r d votes na nb < <(displacement "$work/shot$((k - 1)).png" "$work/shot$k.png")
  if [ "$votes" -lt 3 ]; then
    echo "interval $k: only $votes circles moved in step ($na and $nb circles seen)" >&2
    frames=0
    break
  fi
  frames=$(awk -v a="$frames" -v b="$d" 'BEGIN { print a + b }')
  intervals+="$d px ($votes agree), "
  if [ "$k" -eq 1 ]; then seen="$na "; fi
  seen+="$nb "
done
awk -v t0="$t0" -v t1="$t1" -v p0="$p0" -v p1="$p1" -v x0="$x0" -v x1="$x1" -v tck="$tck" \
  -v s0="${start[0]}" -v e0="${end[0]}" -v s1="${start[shots]}" -v e1="${end[shots]}" \
  -v d="$frames" -v intervals="${intervals%, }" -v seen="$seen" -v stopped="$stopped" 'BEGIN {
    wall = t1 - t0
    prog = (p1 - p0) / tck / wall * 100
    xs = (x1 - x0) / tck / wall * 100
    printf "wall time measured:        %.2f s\n", wall
    printf "CPU, tovrik /s:            %.2f %% of one core\n", prog
    printf "CPU, X server:             %.2f %% of one core\n", xs
    printf "CPU, together:             %.2f %% of one core\n", prog + xs
    printf "circles seen (isolated):   %s\n", seen
    printf "displacements:             %s\n", intervals
    if (d > 0) {
      printf "frames between first and last screenshot: %.0f in %.2f s\n", d, s1 - s0
      printf "frame rate on screen:      %.1f frames/s (between %.1f and %.1f)\n", \
        d / (s1 - s0), d / (e1 - s0), d / (s1 - e0)
    } else {
      print "frame rate on screen:      not measured"
    }
    printf "stopped by a key press:    %s\n", stopped
  }'
