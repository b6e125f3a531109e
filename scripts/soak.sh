#!/usr/bin/env bash
# Long run of the screen saver: `tovrik /s` under a virtual X server, once with
# the first-run settings and once with the heaviest ones (200 rotating filled
# pies of radius 50, speeds 1 on both axes, the fastest rotation), both at the
# same time on displays of their own. Every 10 s it samples the program's
# resident memory, open descriptors and threads from /proc and prints a table
# per set.
#
# The figures must stay flat once the program has settled: every sample after
# the reference one keeps the reference's descriptors and threads exactly, and
# its resident memory at most 1 MB or 2 % (whichever is more) above the
# reference's. The reference is the sample at 60 s; a run shorter than two
# minutes (such as the test command's one-minute run) takes the one at 20 s.
# The program must keep running throughout. Any departure fails the run.
#
# Usage: soak.sh [MINUTES]   (default 10; SOAK_SECONDS overrides, for short runs)
# Environment: TOVRIK (the program, default build/tovrik).
# Needs Xvfb and xdotool.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/tests/e2e/process_tree.sh"
program=${TOVRIK:-$root/build/tovrik}
seconds=${SOAK_SECONDS:-$((${1:-10} * 60))}
interval=10
reference=$((seconds >= 120 ? 60 : 20))
[ -x "$program" ] || { echo "no program at $program (build it first)" >&2; exit 1; }
for tool in Xvfb xdotool xdpyinfo; do
  command -v "$tool" >/dev/null || { echo "$tool is missing (scripts/setup.sh installs it)" >&2; exit 1; }
done
((seconds > reference)) || { echo "a soak needs more than $reference s" >&2; exit 1; }

work=$(mktemp -d)
pids=()

# alive PID: the process exists and has not ended (a zombie counts as ended).
alive() {
  local state
  state=$(awk '{ sub(/.*\) /, ""); print $1 }' "/proc/$1/stat" 2>/dev/null) || return 1
  [ -n "$state" ] && [ "$state" != Z ]
}

# started_at PID: the process's start time (in clock ticks since boot); with its
# id it names one process, so that an id taken again by another process after
# the program ended is not sampled as the program.
started_at() { awk '{ sub(/.*\) /, ""); print $20 }' "/proc/$1/stat" 2>/dev/null || true; }

# stop PID...: ends the processes: SIGTERM, up to 20 s each to go, then
# SIGKILL; then reaps those that are children of this shell. Every wait is
# bounded, so a process that ignores SIGTERM cannot hang the run.
stop() {
  local p i
  [ $# -gt 0 ] || return 0
  kill -TERM "$@" 2>/dev/null || true
  for p in "$@"; do
    for ((i = 0; i < 200; i++)); do
      alive "$p" || break
      sleep 0.1
    done
    ! alive "$p" || kill -KILL "$p" 2>/dev/null || true
  done
  for p in "$@"; do wait "$p" 2>/dev/null || true; done
  return 0
}

# Ends each set and what it started (its server and program, the set's
# children), by their ids.
cleanup() {
  local p all=()
  # shellcheck disable=SC2207
  for p in "${pids[@]}"; do all+=("$p" $(descendants "$p")); done
  stop "${all[@]}"
  rm -rf "$work"
}
trap cleanup EXIT
# A signal ends the run through the clean-up too (bash skips the EXIT trap
# when a signal it does not catch ends it).
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM

# The settings file of a set: none for the first run, or the 24 keys.
heaviest_settings() {
  cat <<'INI'
[p]
f=1
l=" 0"
color=" 0"
c=Произвольное
u11=" 200"
u12=" 50"
u13=" 1"
u14=" 1"
u15=" 10"
u16=" 1"
u17=" 1"
u18=" 20"
u19=" 10"
u110=" 0"
u111=" 0"
u112=" 10"
u113=" 1"
u114=" 0"
u116=" 10"
u117=" 100"
u118=" 20"
c1=" 0"
c2=" 1"
c3=" 1"
INI
}

# soak NAME: one set on a display of its own; writes $work/NAME.table and
# $work/NAME.status (ok, or what went wrong). The server chooses a free display
# number itself and writes it once it accepts clients, so that the two sets'
# servers (and any other on the machine) never collide.
soak() {
  local name=$1
  local config="$work/$name/config" number="$work/$name.display" xvfb app born n i t status
  # The toolkit's runtime folder, which it would otherwise make in /tmp and leave.
  local runtime="$work/$name/runtime"
  mkdir -p "$config/tovrik"
  mkdir -m 700 "$runtime"
  [ "$name" = heaviest ] && heaviest_settings >"$config/tovrik/tovrik.ini"
  : >"$number"
  Xvfb -displayfd 3 -noreset -screen 0 1920x1080x24 -nolisten tcp 3>"$number" >/dev/null 2>&1 &
  xvfb=$!
  # Generous bounds (two minutes each): a loaded machine starts the server and
  # maps the window late; only one that never comes fails.
  for i in $(seq 1200); do
    [ "$(wc -l <"$number")" -ge 1 ] && break
    alive "$xvfb" || break
    sleep 0.1
  done
  n=$(tr -dc 0-9 <"$number")
  if [ -z "$n" ]; then
    echo "no X server" >"$work/$name.status"
    stop "$xvfb"
    return
  fi
  env -u QT_QPA_PLATFORM DISPLAY=":$n" XDG_CONFIG_HOME="$config" XDG_RUNTIME_DIR="$runtime" "$program" /s &
  app=$!
  born=$(started_at "$app")
  if ! DISPLAY=":$n" timeout 120 xdotool search --sync --onlyvisible --class tovrik >/dev/null 2>&1; then
    echo "no saver window" >"$work/$name.status"
    stop "$app" "$xvfb"
    return
  fi
  local start=$SECONDS rss fds threads
  status=ok
  printf '%6s %10s %6s %8s\n' "t (s)" "RSS (kB)" "fds" "threads" >"$work/$name.table"
  for ((t = interval; t <= seconds; t += interval)); do
    sleep $((start + t - SECONDS > 0 ? start + t - SECONDS : 0))
    if ! alive "$app" || [ "$(started_at "$app")" != "$born" ]; then
      status="the program ended before ${t} s"
      break
    fi
    # A program that ends while it is sampled is reported as ended, not as a
    # failed read: the figures count only when it still runs after them.
    if ! rss=$(awk '/^VmRSS/ {print $2}' "/proc/$app/status" 2>/dev/null) ||
      ! threads=$(awk '/^Threads/ {print $2}' "/proc/$app/status" 2>/dev/null) ||
      ! fds=$(find "/proc/$app/fd" -mindepth 1 -maxdepth 1 2>/dev/null | wc -l) ||
      [ -z "$rss" ] || [ -z "$threads" ] ||
      ! alive "$app" || [ "$(started_at "$app")" != "$born" ]; then
      status="the program ended at ${t} s"
      break
    fi
    printf '%6d %10d %6d %8d\n' "$t" "$rss" "$fds" "$threads" >>"$work/$name.table"
  done
  stop "$app" "$xvfb"
  echo "$status" >"$work/$name.status"
}

# flat NAME: checks the table against the reference sample; prints what departs.
flat() {
  awk -v ref="$reference" '
    NR == 1 { next }
    $1 == ref { r = $2; f = $3; th = $4; have = 1; next }
    have {
      slack = r * 0.02 > 1024 ? r * 0.02 : 1024
      if ($2 > r + slack) { printf "  RSS %d kB at %d s, more than %d + %d kB\n", $2, $1, r, slack; bad = 1 }
      if ($3 != f) { printf "  %d descriptors at %d s, %d at %d s\n", $3, $1, f, ref; bad = 1 }
      if ($4 != th) { printf "  %d threads at %d s, %d at %d s\n", $4, $1, th, ref; bad = 1 }
    }
    END { if (!have) { print "  no sample at " ref " s"; bad = 1 }; exit bad }' "$work/$1.table"
}

echo "soak of ${seconds} s, samples every ${interval} s, reference at ${reference} s"
sets=(first-run heaviest)
for name in "${sets[@]}"; do
  soak "$name" &
  pids+=($!)
done
wait "${pids[@]}" 2>/dev/null || true
pids=()

failed=0
for name in "${sets[@]}"; do
  echo "--- $name settings"
  [ -f "$work/$name.table" ] && cat "$work/$name.table"
  status=$(cat "$work/$name.status" 2>/dev/null || echo "no result")
  if [ "$status" != ok ]; then
    echo "FAILED: $status"
    failed=1
  elif flat "$name"; then
    echo "flat after ${reference} s"
  else
    echo "FAILED: not flat after ${reference} s"
    failed=1
  fi
done
exit $failed
