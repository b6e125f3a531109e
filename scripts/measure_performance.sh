#!/usr/bin/env bash
# Measures the screen saver as a user would see it, in one run on one virtual X
# server at 1920x1080x24:
#  - the floor: build/tovrik-floor, a program that only wakes every 10 ms;
#  - two baselines against X: build/tovrik-x-floor, a client that sends one
#    request without a reply every 10 ms, and build/tovrik-server-discs, 200
#    discs of 101 pixels moved at 100 frames a second by the X server's own
#    filled arcs (MEASURE_BASELINES picks them, default "x-floor server-discs");
#  - `tovrik /s` with the first-run settings;
#  - `tovrik /s` with the heaviest settings the dialog allows (200 rotating pies
#    of radius 50, "Вращение" on, speeds 1);
#  - each of those two again in a preview pane: the saver drawing into a plain
#    480x270 host window (`XSCREENSAVER_WINDOW=<id> tovrik /s`), when the test
#    helper tovrik-test-host-window is built;
#  - `tovrik /s` over an oversized settings file (20 MB of junk): how soon its
#    window shows and its peak resident memory a second later (targets: within
#    1000 ms, under 64 MB).
#  - the idle launcher: build/tovrik-idle --delay 3600 on an Xvfb of its own
#    (1024x768x24) with a session bus of its own, left alone for IDLE_SECONDS:
#    its CPU (utime + stime from /proc/PID/stat), its wake-ups (voluntary
#    context switches of all its threads, /proc/PID/task/*/status) over that
#    time, and its resident memory (VmRSS) at the end;
#  - the Wayland path against the X11 path at 1280x720 (sets wayland-first-run
#    and wayland-heaviest): `tovrik /s` on a second Xvfb at 1280x720x24, then
#    under headless sway (pixman renderer, one output of 1280x720 at 120 Hz,
#    so that frame callbacks do not hold the saver below its own rate), run as
#    an unprivileged user when started as root. Before the sets, each server
#    is measured with no client at all (sway's own loop runs at the output's
#    rate even then), and the Wayland rows are also given without those costs.
#  - nobody seeing the saver (set wayland-unseen): `tovrik /s` under the same
#    sway with its output on, then `swaymsg output HEADLESS-1 dpms off`, then
#    `dpms on` again, over MEASURE_SECONDS each: its wake-ups a second
#    (voluntary context switches of its threads) and its CPU. A sway that
#    cannot switch a headless output off (it logs "Failed to commit output")
#    leaves the output on; the saver's workspace is then left instead
#    (`swaymsg workspace 2`, and back), which likewise leaves it without
#    frame callbacks, and the report says so. Also the wake-ups in the first
#    second after `on`, and, from a logged run (WAYLAND_DEBUG=1), how soon the
#    saver commits after the compositor's first frame callback once the
#    output shows again and the frames it commits in the second after that
#    callback (targets: at most 1 wake-up a second while off, 100 frames a
#    second within a second of `on`).
# For each it reports the CPU of the program and of the X server per wall second
# (the run time of their threads from /proc/PID/task/*/schedstat over
# MEASURE_SECONDS, or utime + stime where the kernel keeps no schedstat; with
# no other X client), then
# the frames that reached the X server over FRAME_SECONDS more, counted by
# build/tovrik-frame-counter (DAMAGE reports on the saver's window, one burst a
# frame), and each CPU figure as a multiple of the floor's; then the first-run
# sets as multiples of the X-client floor and the heaviest of the server's discs.
# For the Wayland sets it reports the CPU of program plus X server and of
# program plus sway (sway's own process), their ratio, and the frames the saver
# committed per second: its wl_surface.commit requests to the busiest surface
# over FRAME_SECONDS in its protocol log (WAYLAND_DEBUG=1), on a separate run
# after the CPU window, so that the logging does not weigh on the CPU figures;
# the logging can only lower that count.
# Last, each target's two sides run at once, each on a server of its own, over
# MEASURE_ROUNDS windows (default 3; 0 leaves them out): the first-run set (and
# a custom one) beside the X-client floor, the heaviest beside the server's
# discs, and each Wayland set under sway beside the same set on the 1280x720
# Xvfb. It prints each round's ratio and their median: the machine's speed
# drifts between the sets measured one after another by more than the
# targets' margins, and in the same window that drift falls on both sides.
#
# Usage: measure_performance.sh [path/to/tovrik]   (default: build/tovrik)
# Environment: MEASURE_SECONDS (CPU window, default 10, also each round's),
# MEASURE_ROUNDS (rounds of each target's sides at once, default 3),
# FRAME_SECONDS (frame count window, default 5), IDLE_SECONDS (the idle launcher's window, default
# 60), MEASURE_SETTINGS (a settings file measured as a
# further set, "custom"), MEASURE_SWAY_ARGS (options for sway, such as
# "-D noscanout", which makes it composite a full-screen buffer instead of
# showing it as it is), MEASURE_SETS (the sets to run, default
# "first-run heaviest preview-first-run preview-heaviest oversized-store
# idle-launcher wayland-first-run wayland-heaviest wayland-unseen"; the Wayland sets are left
# out when sway is missing).
# Needs Xvfb and the helpers built next to the program; sway for Wayland.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
program=${1:-$root/build/tovrik}
bin=$(cd "$(dirname "$program")" && pwd)
seconds=${MEASURE_SECONDS:-10}
frame_seconds=${FRAME_SECONDS:-5}
idle_seconds=${IDLE_SECONDS:-60}
sets=${MEASURE_SETS:-first-run heaviest preview-first-run preview-heaviest oversized-store idle-launcher wayland-first-run wayland-heaviest wayland-unseen}
if ! command -v sway >/dev/null; then
  [ -z "${MEASURE_SETS:-}" ] || case " $sets " in *" wayland-"*)
    echo "sway is missing (scripts/setup.sh installs it)" >&2
    exit 1
    ;;
  esac
  sets=$(printf '%s\n' $sets | grep -v '^wayland-' | tr '\n' ' ')
fi
if [ -n "${MEASURE_SETTINGS:-}" ]; then sets+=" custom"; fi
floor=$bin/tovrik-floor counter=$bin/tovrik-frame-counter host=$bin/tovrik-test-host-window
for f in "$program" "$floor" "$counter"; do
  [ -x "$f" ] || { echo "no program at $f (build it first)" >&2; exit 1; }
done
command -v Xvfb >/dev/null || { echo "Xvfb is missing (scripts/setup.sh installs it)" >&2; exit 1; }

# The X11 rows measure the X11 path whatever session this runs in.
unset WAYLAND_DISPLAY QT_QPA_PLATFORM

work=$(mktemp -d)
xpid="" xpid720="" xpid_idle="" xpid_pair="" pids=() wayland="" sway_alone=0 xvfb_alone=0
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  if [ -n "$xpid" ]; then kill "$xpid" 2>/dev/null || true; fi
  if [ -n "$xpid720" ]; then kill "$xpid720" 2>/dev/null || true; fi
  if [ -n "$xpid_idle" ]; then kill "$xpid_idle" 2>/dev/null || true; fi
  if [ -n "$xpid_pair" ]; then kill "$xpid_pair" 2>/dev/null || true; fi
  if [ -n "$wayland" ]; then wl_cleanup; fi
  rm -rf "$work"
}
trap cleanup EXIT

# start_xvfb SCREEN NAME: an Xvfb on a display number of its choosing, in
# $work/NAME.display once it accepts clients; it does not reset when its last
# client leaves (a client connecting then would be dropped).
start_xvfb() {
  Xvfb -displayfd 3 -noreset -screen 0 "$1" -nolisten tcp 3>"$work/$2.display" 2>"$work/$2.log" &
  echo $! >"$work/$2.pid"
  for _ in $(seq 300); do [ -s "$work/$2.display" ] && break; sleep 0.1; done
  [ -s "$work/$2.display" ] || { echo "Xvfb did not start" >&2; return 1; }
}
start_xvfb 1920x1080x24 main
xpid=$(cat "$work/main.pid")
DISPLAY=:$(cat "$work/main.display")
export DISPLAY

# Settings files as the dialog saves them: the heaviest set is 200 circles
# (u11), radius 50 (u12), speeds 1 (u16, u17), rotation on (c2), filled (c3).
settings_file() { # settings_file NAME: prints the file's path ("" for none, a first run)
  case $1 in
    first-run) echo "" ;;
    heaviest)
      {
        echo "[p]"
        echo "f=1"
        echo "l=0"
        echo "color=0"
        echo "c=Произвольное"
        for kv in u11=200 u12=50 u13=1 u14=1 u15=10 u16=1 u17=1 u18=10 u19=10 u110=0 u111=0 \
          u112=10 u113=1 u114=0 u116=10 u117=100 u118=20 c1=0 c2=1 c3=1; do echo "$kv"; done
      } >"$work/heaviest.ini"
      echo "$work/heaviest.ini"
      ;;
    custom) echo "$MEASURE_SETTINGS" ;;
  esac
}

# fresh_config DIR SETTINGS: DIR as a new configuration folder holding the
# settings file SETTINGS ("" for none, a first run).
fresh_config() {
  rm -rf "$1"
  mkdir -p "$1/tovrik"
  if [ -n "$2" ]; then cp "$2" "$1/tovrik/tovrik.ini"; fi
}

tck=$(getconf CLK_TCK)
# utime + stime in clock ticks; the fields after the command name, which ends with ')'.
cpu_ticks() { sed 's/.*) //' "/proc/$1/stat" | awk '{print $12 + $13}'; }
# CPU time of PID in seconds: the nanoseconds each of its threads has run
# (/proc/PID/task/*/schedstat), where the kernel keeps them; else utime +
# stime, whose ticks are 0.01 s, a tenth of what a light set costs in a window.
cpu_seconds() {
  if [ -r "/proc/$1/schedstat" ]; then
    cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ns += $1} END {printf "%.6f\n", ns / 1e9}'
  else
    awk -v t="$(cpu_ticks "$1")" -v tck="$tck" 'BEGIN {printf "%.6f\n", t / tck}'
  fi
}
now() { date +%s.%N; }
# cpu_window PID [SERVER]: CPU of PID and of the X server (or the given
# server process) over the window, in cores.
cpu_window() {
  local t0 p0 x0 t1 p1 x1 server=${2:-$xpid}
  t0=$(now); p0=$(cpu_seconds "$1"); x0=$(cpu_seconds "$server")
  sleep "$seconds"
  t1=$(now); p1=$(cpu_seconds "$1"); x1=$(cpu_seconds "$server")
  awk -v t0="$t0" -v t1="$t1" -v p0="$p0" -v p1="$p1" -v x0="$x0" -v x1="$x1" \
    'BEGIN { w = t1 - t0; printf "%.4f %.4f\n", (p1 - p0) / w, (x1 - x0) / w }'
}

# cpu_of PID...: the cores each PID used over one window, in the order given.
cpu_of() {
  local t0 t1 p before=() after=()
  t0=$(now)
  for p in "$@"; do before+=("$(cpu_seconds "$p")"); done
  sleep "$seconds"
  t1=$(now)
  for p in "$@"; do after+=("$(cpu_seconds "$p")"); done
  awk -v t0="$t0" -v t1="$t1" -v b="${before[*]}" -v a="${after[*]}" 'BEGIN {
    n = split(b, B, " "); split(a, A, " ")
    for (i = 1; i <= n; ++i) printf "%.4f%s", (A[i] - B[i]) / (t1 - t0), (i < n ? " " : "\n")
  }'
}

results=()
add_result() { results+=("$*"); } # name fps program xserver

# --- The floor.
"$floor" &
pids+=($!)
fpid=$!
sleep 0.5
read -r floor_prog floor_x < <(cpu_window "$fpid")
kill "$fpid" 2>/dev/null || true
add_result floor - "$floor_prog" "$floor_x"

# --- Baselines against X: build/tovrik-x-floor (one request without a reply
# every 10 ms, no drawing) and build/tovrik-server-discs (200 discs of 101
# pixels moved by the server's own filled arcs, 100 frames a second); the
# first-run sets are measured against the first, the heaviest against the second.
run_baseline() { # run_baseline NAME PROGRAM
  local name=$1 bpid window fps=-
  if [ ! -x "$2" ]; then
    echo "$name: skipped (no $2)" >&2
    return 0
  fi
  "$2" >"$work/$name.out" 2>&1 &
  bpid=$!
  pids+=("$bpid")
  sleep 1
  kill -0 "$bpid" 2>/dev/null || { echo "$name: ended at start" >&2; cat "$work/$name.out" >&2; return 1; }
  local prog xs
  read -r prog xs < <(cpu_window "$bpid")
  window=$(head -n 1 "$work/$name.out")
  if [ -n "$window" ]; then read -r _ _ _ _ _ fps < <("$counter" "$window" "$frame_seconds"); fi
  kill "$bpid" 2>/dev/null || true
  wait "$bpid" 2>/dev/null || true
  add_result "$name" "$fps" "$prog" "$xs"
}
baselines=${MEASURE_BASELINES:-x-floor server-discs}
for b in $baselines; do run_baseline "$b" "$bin/tovrik-$b"; done

# --- The saver, full screen and in a preview pane.
run_set() { # run_set NAME
  local name=$1 base=${1#preview-} ini tpid hpid="" window=top fps
  ini=$(settings_file "$base")
  fresh_config "$work/config" "$ini"
  local env=(XDG_CONFIG_HOME="$work/config")
  if [ "$name" != "$base" ]; then
    if [ ! -x "$host" ]; then
      echo "$name: skipped (no $host)" >&2
      return 0
    fi
    "$host" >"$work/host.id" 2>"$work/host.log" &
    hpid=$!
    pids+=("$hpid")
    for _ in $(seq 300); do [ -s "$work/host.id" ] && break; sleep 0.1; done
    window=$(head -n 1 "$work/host.id")
    [ -n "$window" ] || { echo "$name: the host window helper printed no id" >&2; return 1; }
    env+=(XSCREENSAVER_WINDOW="$window")
  fi
  env "${env[@]}" "$program" /s >"$work/tovrik.log" 2>&1 &
  tpid=$!
  pids+=("$tpid")
  sleep 2 # start-up and preparation
  kill -0 "$tpid" 2>/dev/null || { echo "$name: tovrik /s ended at start" >&2; cat "$work/tovrik.log" >&2; return 1; }
  local prog xs
  read -r prog xs < <(cpu_window "$tpid")
  read -r _ frames _ span _ fps < <("$counter" "$window" "$frame_seconds")
  kill "$tpid" 2>/dev/null || true
  if [ -n "$hpid" ]; then kill "$hpid" 2>/dev/null || true; fi
  wait "$tpid" 2>/dev/null || true
  add_result "$name" "$fps" "$prog" "$xs"
}
# The oversized settings file: milliseconds to the saver's window and the peak
# resident memory after a second of animation.
oversized=""
measure_oversized() {
  command -v xdotool >/dev/null || { echo "oversized-store: skipped (no xdotool)" >&2; return 0; }
  fresh_config "$work/config" ""
  { printf '[p]\nf=1\nu11=" 200"\n'; head -c $((20 * 1024 * 1024)) /dev/urandom; } >"$work/config/tovrik/tovrik.ini"
  local start ms win="" tpid peak
  start=$(date +%s%3N)
  XDG_CONFIG_HOME="$work/config" "$program" /s >"$work/tovrik.log" 2>&1 &
  tpid=$!
  pids+=("$tpid")
  while [ -z "$win" ] && [ $(($(date +%s%3N) - start)) -lt 10000 ]; do
    win=$(xdotool search --onlyvisible --class tovrik 2>/dev/null | head -n 1) || true
    [ -n "$win" ] || sleep 0.02
  done
  ms=$(($(date +%s%3N) - start))
  sleep 1
  peak=$(awk '/^VmHWM/ {print $2}' "/proc/$tpid/status" 2>/dev/null || echo "?")
  kill "$tpid" 2>/dev/null || true
  wait "$tpid" 2>/dev/null || true
  [ -n "$win" ] || ms="no window within 10000"
  oversized="oversized store       window after $ms ms, peak resident memory $peak kB (targets: 1000 ms, 64 MB)"
}

# --- The idle launcher, waiting with nothing to do: its CPU, wake-ups and
# memory over IDLE_SECONDS on a display and a session bus of its own.
idle_launcher=""
# voluntary_switches PID: the voluntary context switches of all the process's
# threads, each a wait that ended.
voluntary_switches() {
  cat /proc/"$1"/task/*/status 2>/dev/null | awk '/^voluntary_ctxt_switches:/ { n += $2 } END { print n + 0 }'
}
measure_idle_launcher() {
  local launcher=$bin/tovrik-idle ipid bpid address t0 t1 c0 c1 w0 w1 rss
  [ -x "$launcher" ] || { echo "idle-launcher: skipped (no $launcher)" >&2; return 0; }
  command -v dbus-daemon >/dev/null || { echo "idle-launcher: skipped (no dbus-daemon)" >&2; return 0; }
  start_xvfb 1024x768x24 idle
  xpid_idle=$(cat "$work/idle.pid")
  dbus-daemon --session --nofork --nopidfile --print-address=3 3>"$work/idle-bus.address" >/dev/null 2>&1 &
  bpid=$!
  pids+=("$bpid")
  for _ in $(seq 300); do [ -s "$work/idle-bus.address" ] && break; sleep 0.1; done
  address=$(head -n 1 "$work/idle-bus.address")
  [ -n "$address" ] || { echo "idle-launcher: the session bus did not start" >&2; return 1; }
  rm -rf "$work/config"
  mkdir -p "$work/config"
  DISPLAY=:$(cat "$work/idle.display") DBUS_SESSION_BUS_ADDRESS=$address XDG_CONFIG_HOME="$work/config" \
    "$launcher" --delay 3600 >"$work/idle.log" 2>&1 &
  ipid=$!
  pids+=("$ipid")
  sleep 2 # start-up
  if ! kill -0 "$ipid" 2>/dev/null; then
    echo "idle-launcher: tovrik-idle ended at start:" >&2
    cat "$work/idle.log" >&2
    idle_launcher="idle launcher         ended at start: $(head -n 1 "$work/idle.log")"
  else
    t0=$(now); c0=$(cpu_ticks "$ipid"); w0=$(voluntary_switches "$ipid")
    sleep "$idle_seconds"
    if ! kill -0 "$ipid" 2>/dev/null; then
      echo "idle-launcher: tovrik-idle ended while measured:" >&2
      cat "$work/idle.log" >&2
      idle_launcher="idle launcher         ended while measured: $(head -n 1 "$work/idle.log")"
    else
    t1=$(now); c1=$(cpu_ticks "$ipid"); w1=$(voluntary_switches "$ipid")
    rss=$(awk '/^VmRSS/ {print $2}' "/proc/$ipid/status" 2>/dev/null || echo "?")
    idle_launcher=$(awk -v t0="$t0" -v t1="$t1" -v c0="$c0" -v c1="$c1" -v w0="$w0" -v w1="$w1" -v tck="$tck" \
      -v rss="$rss" -v threads="$(find "/proc/$ipid/task" -mindepth 1 -maxdepth 1 | wc -l)" 'BEGIN {
        w = t1 - t0
        printf "idle launcher         over %.0f s: CPU %d ticks (%.4f cores), %d wake-ups (%.2f a second; threads: %d), resident memory %s kB\n", \
          w, c1 - c0, (c1 - c0) / tck / w, w1 - w0, (w1 - w0) / w, threads, rss
      }')
    fi
  fi
  kill "$ipid" "$bpid" 2>/dev/null || true
  wait "$ipid" "$bpid" 2>/dev/null || true
  kill "$xpid_idle" 2>/dev/null || true
  wait "$xpid_idle" 2>/dev/null || true
  xpid_idle=""
}

# --- The Wayland path against the X11 path at 1280x720.
comparisons=()
start_wayland() {
  # shellcheck source=../tests/e2e/wayland_lib.sh
  . "$root/tests/e2e/wayland_lib.sh"
  wl_init "$program"
  trap cleanup EXIT
  wayland=1
  WL_SWAY_ARGS=${MEASURE_SWAY_ARGS:-} wl_start_sway 1 "output HEADLESS-1 mode 1280x720@120Hz position 0 0 scale 1" >&2
  export -n WAYLAND_DISPLAY SWAYSOCK # for the session's commands only
  start_xvfb 1280x720x24 x720
  xpid720=$(cat "$work/x720.pid")
  # What each server costs with no client at all, to tell apart from what the
  # saver makes it do.
  sleep 1
  read -r sway_alone xvfb_alone < <(cpu_window "$SWAY" "$xpid720")
}
run_wayland_set() { # run_wayland_set NAME
  local base=${1#wayland-} ini tpid prog xs xfps wprog wsway wfps
  [ -n "$wayland" ] || start_wayland
  ini=$(settings_file "$base")
  # X11 at 1280x720.
  fresh_config "$work/config" "$ini"
  DISPLAY=:$(cat "$work/x720.display") XDG_CONFIG_HOME="$work/config" "$program" /s >"$work/tovrik.log" 2>&1 &
  tpid=$!
  pids+=("$tpid")
  sleep 2
  kill -0 "$tpid" 2>/dev/null || { echo "$1: tovrik /s on X11 ended at start" >&2; cat "$work/tovrik.log" >&2; return 1; }
  read -r prog xs < <(cpu_window "$tpid" "$xpid720")
  read -r _ _ _ _ _ xfps < <(DISPLAY=:$(cat "$work/x720.display") "$counter" top "$frame_seconds")
  kill "$tpid" 2>/dev/null || true
  wait "$tpid" 2>/dev/null || true
  # Wayland: the CPU window without logging, then a logged run for the frames.
  wl_fresh_settings "$ini"
  wl_spawn tpid "$work/wayland.log" tovrik /s
  sleep 2
  kill -0 "$tpid" 2>/dev/null || { echo "$1: tovrik /s on Wayland ended at start" >&2; cat "$work/wayland.log" >&2; return 1; }
  read -r wprog wsway < <(cpu_window "$tpid" "$SWAY")
  wl_stop "$tpid"
  wl_spawn tpid "$work/wayland-debug.log" WAYLAND_DEBUG=1 tovrik /s
  sleep $((frame_seconds + 3))
  wl_stop "$tpid"
  # Commits per surface between 2 s after the first commit and FRAME_SECONDS later.
  wfps=$(sed -nE 's/^\[ *([0-9.]+)\] +(\{[^}]*\} +)?-> wl_surface[@#]([0-9]+)\.commit\(\).*/\1 \3/p' "$work/wayland-debug.log" |
    awk -v fs="$frame_seconds" 'NR == 1 { t0 = $1 + 2000 } $1 >= t0 && $1 < t0 + fs * 1000 { n[$2]++ }
      END { for (s in n) if (n[s] > m) m = n[s]; printf "%.1f\n", m / fs }')
  comparisons+=("$base $prog $xs ${xfps:-0} $wprog $wsway $wfps")
}

# --- Nobody seeing the saver: its output on, off, and on again.
unseen=()
# unseen_phase NAME PID: its wake-ups a second and its CPU over MEASURE_SECONDS.
unseen_phase() {
  local t0 t1 c0 c1 k0 k1 w0 w1
  t0=$(now); c0=$(cpu_seconds "$2"); k0=$(cpu_ticks "$2"); w0=$(voluntary_switches "$2")
  sleep "$seconds"
  t1=$(now); c1=$(cpu_seconds "$2"); k1=$(cpu_ticks "$2"); w1=$(voluntary_switches "$2")
  unseen+=("$(awk -v n="$1" -v t0="$t0" -v t1="$t1" -v c0="$c0" -v c1="$c1" -v k0="$k0" -v k1="$k1" \
    -v w0="$w0" -v w1="$w1" 'BEGIN { w = t1 - t0
      printf "%-22s %7.2f wake-ups a second   CPU %.4f cores (%d ticks in %.0f s)", n, (w1 - w0) / w, (c1 - c0) / w, k1 - k0, w }')")
}
# The output off and on again: `dpms`, or where this sway cannot switch a
# headless output off, its workspace left and shown again.
unseen_off() {
  wl_msg output HEADLESS-1 dpms off >/dev/null 2>&1 || true
  sleep 0.5
  if [ "$(wl_msg -t get_outputs -r | jq -r '.[] | select(.name == "HEADLESS-1") | .dpms')" = false ]; then
    unseen_how="dpms off"
  else
    unseen_how="workspace left (this sway cannot switch a headless output off)"
    wl_msg workspace 2 >/dev/null
  fi
}
unseen_on() {
  wl_msg output HEADLESS-1 dpms on >/dev/null 2>&1 || true
  wl_msg workspace 1 >/dev/null
}
measure_unseen() {
  local tpid w0 w1
  [ -n "$wayland" ] || start_wayland
  wl_fresh_settings ""
  wl_spawn tpid "$work/unseen.log" tovrik /s
  sleep 2
  kill -0 "$tpid" 2>/dev/null || { echo "wayland-unseen: tovrik /s ended at start" >&2; cat "$work/unseen.log" >&2; return 1; }
  unseen_phase "output on" "$tpid"
  unseen_off
  sleep 1
  unseen_phase "output off" "$tpid"
  unseen_on
  w0=$(voluntary_switches "$tpid")
  sleep 1
  w1=$(voluntary_switches "$tpid")
  unseen_phase "output on again" "$tpid"
  unseen+=("$(printf '%-22s %7d wake-ups' "first second after on" $((w1 - w0)))")
  wl_stop "$tpid"
  # The logged run: its commits (the protocol log stamps each message with the
  # wall clock's microseconds, kept to 32 bits, in milliseconds) from the
  # moment the output was on again.
  local on
  wl_spawn tpid "$work/unseen-debug.log" WAYLAND_DEBUG=1 tovrik /s
  sleep 2
  unseen_off
  sleep 3
  on=$(date +%s%6N)
  unseen_on
  sleep 3
  wl_stop "$tpid"
  unseen+=("$(sed -nE 's/^\[ *([0-9.]+)\] +(\{[^}]*\} +)?-> wl_surface[@#][0-9]+\.commit\(.*/\1/p' "$work/unseen-debug.log" |
    awk -v on="$on" '
      BEGIN { wrap = 4294967.296; on = (on % 4294967296) / 1000 }
      { t = $1 - on; if (t < -wrap / 2) t += wrap; else if (t > wrap / 2) t -= wrap }
      t < 0 { last = t; next }
      first == "" { first = t }
      t < 1000 { ++n }
      t >= 1000 && t < 2000 { ++m }
      END {
        printf "logged run: last commit %.0f ms before on, first %.1f ms after it; %d commits in the first second after on, %d in the next", \
          -last, first, n, m
      }')")
}

for s in $sets; do
  case $s in
    wayland-unseen) measure_unseen ;;
    wayland-*) run_wayland_set "$s" ;;
    oversized-store) measure_oversized ;;
    idle-launcher) measure_idle_launcher ;;
    *) run_set "$s" ;;
  esac
done

# --- Each target's two sides at once, MEASURE_ROUNDS times: the machine's
# speed drifts between the sets above by more than the targets' margins, and
# running both sides in the same window lets that drift fall on both.
rounds=${MEASURE_ROUNDS:-3}
paired=()
# start_saver VAR DISPLAY NAME SETTINGS: tovrik /s on DISPLAY with the settings
# file SETTINGS ("" for a first run) in a configuration of its own; its id in VAR.
start_saver() {
  local config="$work/config-$3"
  fresh_config "$config" "$4"
  DISPLAY=$2 XDG_CONFIG_HOME="$config" "$program" /s >"$work/$3.log" 2>&1 &
  pids+=($!)
  printf -v "$1" '%s' "$!"
}
# ratio_of_sums A1 A2 B1 B2 [A0 B0]: (A1 + A2 - A0) / (B1 + B2 - B0) to two
# places, 0 when the divisor is not above 0.
ratio_of_sums() {
  awk -v a="$1" -v b="$2" -v c="$3" -v d="$4" -v a0="${5:-0}" -v b0="${6:-0}" \
    'BEGIN { den = c + d - b0; printf "%.2f", (den > 0 ? (a + b - a0) / den : 0) }'
}
stop_pid() { kill "$1" 2>/dev/null || true; wait "$1" 2>/dev/null || true; }
# pair_x11 SET BASELINE: the set on an Xvfb of its own beside the baseline on
# the main one; each round's ratio of program plus server.
pair_x11() {
  local set=$1 b=$2 ini r tpid bpid sp sx bp bx ratios=()
  [ -x "$bin/tovrik-$b" ] || return 0
  if [ -z "$xpid_pair" ]; then
    start_xvfb 1920x1080x24 pair
    xpid_pair=$(cat "$work/pair.pid")
  fi
  ini=$(settings_file "$set")
  for r in $(seq "$rounds"); do
    start_saver tpid ":$(cat "$work/pair.display")" "pair-$set" "$ini"
    "$bin/tovrik-$b" >"$work/pair-$b.out" 2>&1 &
    bpid=$!
    pids+=("$bpid")
    sleep 2
    kill -0 "$tpid" 2>/dev/null || { echo "$set: tovrik /s ended at start" >&2; cat "$work/pair-$set.log" >&2; return 1; }
    read -r sp sx bp bx < <(cpu_of "$tpid" "$xpid_pair" "$bpid" "$xpid")
    stop_pid "$tpid"
    stop_pid "$bpid"
    ratios+=("$(ratio_of_sums "$sp" "$sx" "$bp" "$bx")")
  done
  paired+=("$set ÷ $b|${ratios[*]}")
}
# pair_wayland SET: the set under sway and on the 1280x720 Xvfb at once; each
# round's ratio of Wayland to X11, and the same without each server's cost
# with no client.
pair_wayland() {
  local base=${1#wayland-} ini r tpid wpid xp xs wp ws ratios=() added=()
  [ -n "$wayland" ] || start_wayland
  ini=$(settings_file "$base")
  for r in $(seq "$rounds"); do
    start_saver tpid ":$(cat "$work/x720.display")" "pair-$base" "$ini"
    wl_fresh_settings "$ini"
    wl_spawn wpid "$work/pair-wayland.log" tovrik /s
    sleep 2
    kill -0 "$tpid" 2>/dev/null || { echo "$1: tovrik /s on X11 ended at start" >&2; return 1; }
    kill -0 "$wpid" 2>/dev/null || { echo "$1: tovrik /s on Wayland ended at start" >&2; return 1; }
    read -r xp xs wp ws < <(cpu_of "$tpid" "$xpid720" "$wpid" "$SWAY")
    stop_pid "$tpid"
    wl_stop "$wpid"
    ratios+=("$(ratio_of_sums "$wp" "$ws" "$xp" "$xs")")
    added+=("$(ratio_of_sums "$wp" "$ws" "$xp" "$xs" "$sway_alone" "$xvfb_alone")")
  done
  paired+=("$1 ÷ X11|${ratios[*]}" "$1 ÷ X11 without the no-client costs|${added[*]}")
}
if ((rounds > 0)); then
  for s in $sets; do
    case $s in
      first-run) pair_x11 first-run x-floor ;;
      heaviest) pair_x11 heaviest server-discs ;;
      custom) pair_x11 custom x-floor ;;
      wayland-unseen) ;;
      wayland-*) pair_wayland "$s" ;;
    esac
  done
fi

printf '%s\n' "${results[@]}" | awk -v seconds="$seconds" -v fs="$frame_seconds" '
  NR == 1 { floor = $3 + $4 }
  {
    together = $3 + $4
    printf "%-20s %8s  program %.4f  X server %.4f  together %.4f  (%.1f x floor)\n", \
      $1, ($2 == "-" ? "-" : $2 " f/s"), $3, $4, together, (floor > 0 ? together / floor : 0)
  }
  END {
    printf "CPU in cores (CPU seconds per wall second) over %s s; frames reaching the X server over %s s.\n", seconds, fs
  }'

# Each set against its baseline, CPU of program plus X server measured in this run.
printf '%s\n' "${results[@]}" | awk '
  { together[$1] = $3 + $4; order[NR] = $1 }
  END {
    base["first-run"] = "x-floor"; base["preview-first-run"] = "x-floor"
    base["heaviest"] = "server-discs"; base["preview-heaviest"] = "server-discs"
    target["first-run"] = 1.5; target["heaviest"] = 1.0
    for (k = 1; k <= NR; ++k) {
      n = order[k]; b = base[n]
      if (b == "" || !(b in together) || together[b] <= 0) continue
      printf "%-20s %.2f x %s", n, together[n] / together[b], b
      if (n in target) printf "  (target at most %.1f x)", target[n]
      printf "\n"
    }
  }'
[ -z "$oversized" ] || echo "$oversized"
[ -z "$idle_launcher" ] || echo "$idle_launcher"
if ((${#comparisons[@]})); then
  echo
  echo "Wayland (headless sway${MEASURE_SWAY_ARGS:+ $MEASURE_SWAY_ARGS}, pixman, 1280x720 at 120 Hz) against X11 (Xvfb 1280x720x24):"
  printf '%s\n' "${comparisons[@]}" | awk -v fs="$frame_seconds" -v sa="$sway_alone" -v xa="$xvfb_alone" '
    {
      x = $2 + $3; w = $5 + $6
      printf "%-10s X11: program %.4f + X server %.4f = %.4f, %s f/s   Wayland: program %.4f + sway %.4f = %.4f, %s f/s committed   ratio %.2f\n", \
        $1, $2, $3, x, $4, $5, $6, w, $7, (x > 0 ? w / x : 0)
      added[NR] = sprintf("%-10s what the saver adds: X11 %.4f, Wayland %.4f, ratio %.2f", $1, x - xa, w - sa, \
        (x - xa > 0 ? (w - sa) / (x - xa) : 0))
    }
    END {
      printf "Targets: ratio at most 1.25, at least 97 frames committed per second (commits over %s s, logged run).\n", fs
      printf "With no client at all, sway costs %.4f and the X server %.4f; without those:\n", sa, xa
      for (k = 1; k <= NR; ++k) print added[k]
    }'
fi
if ((${#unseen[@]})); then
  echo
  echo "Nobody seeing the saver (headless sway${MEASURE_SWAY_ARGS:+ $MEASURE_SWAY_ARGS}, 1280x720 at 120 Hz; off: $unseen_how):"
  printf '%s\n' "${unseen[@]}"
  echo "Targets: at most 1 wake-up a second with the output off, back to 100 frames a second within a second of on."
fi
if ((${#paired[@]})); then
  echo
  echo "Both sides at once, $rounds rounds of $seconds s (each on a server of its own): each round's ratio, and their median"
  printf '%s\n' "${paired[@]}" | awk -F'|' '
    {
      n = split($2, v, " ")
      for (i = 1; i <= n; ++i) for (j = i + 1; j <= n; ++j) if (v[j] + 0 < v[i] + 0) { t = v[i]; v[i] = v[j]; v[j] = t }
      median = (n % 2 ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2)
      printf "%-58s %s   median %.2f\n", $1, $2, median
    }'
  echo "Targets: first-run at most 1.5 x x-floor, heaviest at most 1.0 x server-discs, Wayland at most 1.25 x X11."
fi
