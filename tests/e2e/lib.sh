# Shared helpers of the end-to-end tests: a private Xvfb display, a fresh
# settings folder, scratch folders, bounded waits and polls, and the clean-up
# that leaves nothing behind.
#
# Everything a test writes goes under one scratch folder, $E2E_TMP, which
# e2e_cleanup removes. Sourcing this file sets `trap e2e_cleanup EXIT`; a test
# that sets a trap of its own ends its own processes there and then calls
# e2e_cleanup.

E2E_TMP=$(mktemp -d "${TMPDIR:-/tmp}/tovrik-e2e.XXXXXX")
# The toolkit's runtime folder, which it would otherwise make in /tmp.
export XDG_RUNTIME_DIR=$E2E_TMP/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"

# start_x_server PROGRAM ARGUMENTS...: starts an X server that chooses a free
# display number itself (-displayfd: it binds the first number no running
# server holds, so that servers started at the same time never collide) and
# waits until it takes connections; its id in X_SERVER_PID, its number in
# X_SERVER_DISPLAY. It keeps running as it is when its last client leaves
# (-noreset): a server that resets then drops a client connecting at that
# moment. A server that does not come up within 60 s is ended and the call
# fails.
start_x_server() {
  local number_file i
  number_file=$(mktemp -p "$E2E_TMP" display.XXXXXX)
  "$@" -noreset -displayfd 3 3>"$number_file" >/dev/null 2>&1 &
  X_SERVER_PID=$!
  X_SERVER_DISPLAY=
  # The number and a newline are written once the server accepts clients.
  for i in $(seq 600); do
    if [ "$(wc -l <"$number_file")" -ge 1 ]; then
      X_SERVER_DISPLAY=$(tr -dc 0-9 <"$number_file")
      return 0
    fi
    kill -0 "$X_SERVER_PID" 2>/dev/null || break
    sleep 0.1
  done
  echo "  $1 did not start" >&2
  end_process "$X_SERVER_PID"
  X_SERVER_PID=
  return 1
}

# Starts Xvfb on a display number of its own choosing (screen WxHxD, default
# 1024x768x24; further arguments go to Xvfb) and exports DISPLAY; the program
# then opens its windows there, whatever platform the caller's environment
# names. The server's id is in XVFB_PID, its number in XVFB_DISPLAY.
start_xvfb() {
  unset QT_QPA_PLATFORM
  local screen=${1:-1024x768x24}
  start_x_server Xvfb -screen 0 "$screen" -nolisten tcp "${@:2}" || {
    echo "could not start Xvfb" >&2
    return 1
  }
  XVFB_PID=$X_SERVER_PID
  XVFB_DISPLAY=$X_SERVER_DISPLAY
  export DISPLAY=":$XVFB_DISPLAY"
}

# Ends the Xvfb of start_xvfb, also one that has already died. A server that
# was killed hard leaves its socket file behind; it is removed unless another
# server has taken the number since.
stop_xvfb() {
  if [ -n "${XVFB_PID:-}" ]; then
    end_process "$XVFB_PID"
    local socket=/tmp/.X11-unix/X$XVFB_DISPLAY
    if [ -S "$socket" ] && ! xdpyinfo -display ":$XVFB_DISPLAY" >/dev/null 2>&1; then
      rm -f "$socket"
    fi
  fi
  XVFB_PID=
}

# A fresh, empty settings folder for the program.
fresh_config() {
  XDG_CONFIG_HOME=$(mktemp -d -p "$E2E_TMP" config.XXXXXX)
  export XDG_CONFIG_HOME
}

# framed_settings [CIRCLES]: writes into the settings folder (of fresh_config)
# settings under which every picture shows where its edges are: filled circles
# of radius 10 (20 unless given) inside the frame of coloured bands, 3 pixels
# thick along all four edges, which is drawn before the first frame and never
# black. Where a picture lies is then told by its frame, not by where the
# randomly placed circles happen to be when a screenshot is taken.
framed_settings() {
  mkdir -p "$XDG_CONFIG_HOME/tovrik"
  {
    echo "[p]"
    echo "f=1"
    echo "l=2"  # the third scheme of free circles: "Смена цвета при соударении с рамкой (1)"
    echo "color=0"
    echo "c=Произвольное"
    for kv in "u11=${1:-20}" u12=10 u13=1 u14=3 u15=10 u16=1 u17=1 u18=10 u19=10 u110=0 u111=0 \
      u112=10 u113=1 u114=0 u116=10 u117=100 u118=20 c1=0 c2=0 c3=1; do echo "$kv"; done
  } >"$XDG_CONFIG_HOME/tovrik/tovrik.ini"
}

# picture_lit PNG GEOMETRY...: every part of the picture holds a pixel that is
# not black.
picture_lit() {
  local png=$1 part
  shift
  for part in "$@"; do
    [ "$(convert "$png" -crop "$part" +repage -format '%[fx:maxima]' info:)" != 0 ] || return 1
  done
}

# scratch_dir NAME: a fresh scratch folder, its path in the variable NAME.
scratch_dir() {
  local dir
  dir=$(mktemp -d -p "$E2E_TMP" "$1.XXXXXX")
  printf -v "$1" '%s' "$dir"
}

# process_alive PID: the process exists and has not ended (a zombie, ended
# but not yet reaped by its parent, counts as ended).
process_alive() {
  local state
  state=$(awk '{ sub(/.*\) /, ""); print $1 }' "/proc/$1/stat" 2>/dev/null) || return 1
  [ -n "$state" ] && [ "$state" != Z ]
}

# wait_gone PID SECONDS: waits until the process has ended; fails after the limit.
wait_gone() {
  local pid=$1 limit=$2 i
  for i in $(seq $((limit * 10))); do
    process_alive "$pid" || return 0
    sleep 0.1
  done
  return 1
}

. "$(dirname "${BASH_SOURCE[0]}")/process_tree.sh"

. "$(dirname "${BASH_SOURCE[0]}")/unprivileged_user.sh"

# now_ticks: the time since boot in clock ticks, as a process's start time is
# given in /proc/PID/stat; started_ticks PID: that start time.
now_ticks() { awk -v hz="$(getconf CLK_TCK)" '{ printf "%d\n", $1 * hz }' /proc/uptime; }
started_ticks() { awk '{ sub(/.*\) /, ""); print $20 }' "/proc/$1/stat" 2>/dev/null; }

# lock_holder FILE: the id of the process holding a POSIX lock on the file,
# from the kernel's table of locks (by the file's inode).
lock_holder() {
  local inode
  inode=$(stat -c %i "$1" 2>/dev/null) || return 1
  awk -v inode="$inode" '$2 == "POSIX" { split($6, at, ":"); if (at[3] == inode) { print $5; exit } }' /proc/locks
}

# poll SECONDS COMMAND...: runs the command every 0.1 s until it succeeds;
# fails after the limit.
poll() {
  local limit=$1 i
  shift
  for i in $(seq $((limit * 10))); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}

# lit_in_time SECONDS CAPTURE GEOMETRY...: each part of the picture shows
# something lit in some picture that `CAPTURE FILE` takes, one a second,
# within the time; the last picture taken is LIT_SHOT. The parts are to be
# ones that every picture lights once the animation draws (the whole screen,
# or its edges under framed_settings): the time bounds how long the first
# frame may take on a slow machine, not how long circles take to wander into
# a part.
lit_in_time() {
  local limit=$1 capture=$2 shot part i
  shift 2
  local -A seen=()
  for i in $(seq "$limit"); do
    shot=$E2E_TMP/lit-$i-$RANDOM.png
    LIT_SHOT=$shot
    "$capture" "$shot"
    for part in "$@"; do
      [ "$(convert "$shot" -crop "$part" +repage -format '%[fx:maxima]' info:)" != 0 ] &&
        seen[$part]=1
    done
    [ "${#seen[@]}" -eq "$#" ] && return 0
    sleep 1
  done
  echo "  dark: $(for part in "$@"; do [ -z "${seen[$part]:-}" ] && printf '%s ' "$part"; done)"
  return 1
}

# holds_for SECONDS COMMAND...: the command succeeds at every look over the
# whole period (for what must not happen, such as a window closing).
holds_for() {
  local limit=$1 i
  shift
  for i in $(seq $((limit * 10))); do
    "$@" || return 1
    sleep 0.1
  done
}

# ends_within PID SECONDS: the child PID ends by itself within the limit; its
# exit status is then in ENDED_STATUS. One that does not is killed (so that no
# wait hangs) and the call fails.
ends_within() {
  local pid=$1
  if wait_gone "$pid" "$2"; then
    wait "$pid" 2>/dev/null
    ENDED_STATUS=$?
    return 0
  fi
  end_process "$pid"
  ENDED_STATUS=
  return 1
}

# end_process PID...: ends child processes and all that descend from them:
# SIGTERM, up to 10 s to go, then SIGKILL; then reaps the children. Processes
# already gone are skipped.
end_process() {
  local pid all=()
  for pid in "$@"; do
    [ -n "$pid" ] || continue
    # shellcheck disable=SC2207
    all+=("$pid" $(descendants "$pid"))
  done
  [ "${#all[@]}" -gt 0 ] || return 0
  kill -TERM "${all[@]}" 2>/dev/null
  for pid in "${all[@]}"; do
    wait_gone "$pid" 10 || kill -KILL "$pid" 2>/dev/null
  done
  for pid in "$@"; do
    [ -n "$pid" ] && wait "$pid" 2>/dev/null
  done
  return 0
}

# Ends the display and removes every file the test made.
e2e_cleanup() {
  stop_xvfb
  rm -rf "$E2E_TMP"
}
trap e2e_cleanup EXIT

FAILURES=0
PASSES=0
check() { # check DESCRIPTION COMMAND...
  local what=$1; shift
  if "$@"; then
    PASSES=$((PASSES + 1)); echo "ok: $what"
  else
    FAILURES=$((FAILURES + 1)); echo "FAILED: $what"
  fi
}
finish() {
  echo "$PASSES passed, $FAILURES failed"
  [ "$FAILURES" -eq 0 ]
}
