# shellcheck shell=bash
# Cases of the X11 fault table about host windows, sizes and shared memory.
# Each case starts an X server of its own and ends every process it started,
# whatever its outcome (host_end, also on exit).

HOST_HELPER=${TOVRIK_TEST_HOST_WINDOW:?the host window helper}
HOST_PIDS=()
HOST_FILES=$(mktemp -d "$E2E_TMP/host.XXXXXX")
# The savers' settings, of their own (never the user's): the frame of coloured
# bands along the picture's edges, which tells where a picture lies whatever
# the random circles do.
HOST_CONFIG=$HOST_FILES/config
XDG_CONFIG_HOME=$HOST_CONFIG framed_settings

# Ends what the current case started: saver, host windows, nested server, Xvfb.
host_end() {
  local pid
  for pid in "${HOST_PIDS[@]}"; do kill -9 "$pid" 2>/dev/null; done
  for pid in "${HOST_PIDS[@]}"; do wait "$pid" 2>/dev/null; done
  HOST_PIDS=()
  stop_xvfb
}
trap 'host_end; e2e_cleanup' EXIT

# host_case FUNCTION: runs a case, then ends what it started.
host_case() {
  "$@"
  local s=$?
  host_end
  return $s
}

# The cases, as the table names them.
host_full_to_pane() { host_case host_run_full_to_pane; }
host_pane_to_full() { host_case host_run_pane_to_full; }
host_resized_many_times() { host_case host_run_resized_many_times; }
host_huge_window() { host_case host_run_huge_window; }
host_tiny_pane() { host_case host_run_tiny_pane; }
host_killed_during_start() { host_case host_run_killed_during_start; }
host_pane_follows_top_level() { host_case host_run_pane_follows_top_level; }
host_system_v_puts() { host_case host_run_system_v_puts; }

# host_window GEOMETRY [CHILD-GEOMETRY]: a window of another client; its id in
# WIN (the child's, when one is asked for) and the top-level's in TOP.
host_window() {
  local ids=$HOST_FILES/ids-$RANDOM i
  "$HOST_HELPER" "$@" >"$ids" &
  HOST_PIDS+=($!)
  for i in $(seq 300); do
    if [ "$(wc -l <"$ids")" -ge $(($# > 1 ? 2 : 1)) ]; then
      WIN=$(sed -n 1p "$ids")
      TOP=$(sed -n '$p' "$ids")
      return 0
    fi
    sleep 0.1
  done
  echo "  no host window"
  return 1
}

# host_saver [VARIABLE=VALUE...]: the saver drawing into WIN; its process id
# in SAVER.
host_saver() {
  env XDG_CONFIG_HOME="$HOST_CONFIG" "$@" XSCREENSAVER_WINDOW="$WIN" "$TOVRIK" /s &
  SAVER=$!
  HOST_PIDS+=("$SAVER")
}

host_alive() {
  kill -0 "$SAVER" 2>/dev/null || {
    wait "$SAVER"
    echo "  the saver ended with status $?"
    return 1
  }
}

# The brightest value in a part of a picture (0 = all black): host_max PNG GEOMETRY.
host_max() { convert "$1" -crop "$2" +repage -format '%[fx:maxima]' info:; }

# host_shows WINDOW SECONDS LIT-GEOMETRY [DARK-GEOMETRY...]: within the time,
# a picture of the window shows something in the first part while the others
# stay black. The lit part holds some of the frame wherever the picture is to
# be: the time bounds how long the saver takes to draw or to follow a change
# on a slow machine.
host_shows() {
  local window=$1 limit=$2 lit=$3 shot i part dark
  shift 3
  for i in $(seq $((limit * 2))); do
    shot=$HOST_FILES/shot-$RANDOM.png
    if import -window "$window" "$shot" 2>/dev/null && [ "$(host_max "$shot" "$lit")" != 0 ]; then
      dark=1
      for part in "$@"; do
        [ "$(host_max "$shot" "$part")" = 0 ] || { dark=0; echo "  lit: $part in $shot"; }
      done
      [ "$dark" = 1 ] && return 0
    fi
    sleep 0.5
  done
  echo "  $lit never lit"
  return 1
}

# The saver's resident memory in MB.
host_resident_mb() { awk '/^VmRSS:/ {print int($2 / 1024)}' "/proc/$SAVER/status"; }

# A full-size window made a pane, and a pane made full size: the saver goes on,
# showing a pane with bars on a 4:3 monitor, or circles all over the window.
host_run_full_to_pane() {
  start_xvfb 1024x768x24 || return 1
  host_window 1024x768+0+0 && host_saver || return 1
  host_shows "$WIN" 60 1024x768+0+0 || return 1
  xdotool windowsize "$WIN" 480 270
  host_shows "$WIN" 60 360x270+60+0 60x270+0+0 60x270+420+0 && host_alive
}

host_run_pane_to_full() {
  start_xvfb 1024x768x24 || return 1
  host_window 480x270+0+0 && host_saver || return 1
  host_shows "$WIN" 60 360x270+60+0 60x270+0+0 60x270+420+0 || return 1
  xdotool windowsize "$WIN" 1024 768
  host_shows "$WIN" 60 544x768+480+0 && host_shows "$WIN" 60 1024x498+0+270 && host_alive
}

# Twenty resizes in a row, between full size and panes of several sizes, each
# before the saver has settled from the last.
host_run_resized_many_times() {
  start_xvfb 1024x768x24 || return 1
  host_window 1024x768+0+0 && host_saver || return 1
  host_shows "$WIN" 60 1024x768+0+0 || return 1
  local sizes=("480 270" "1024 768" "640 480" "200 150" "1024 768" "300 400" "1100 800")
  local n
  for n in $(seq 0 19); do
    # shellcheck disable=SC2086
    xdotool windowsize "$WIN" ${sizes[n % ${#sizes[@]}]}
    sleep "0.$((RANDOM % 3))"
    host_alive || return 1
  done
  xdotool windowsize "$WIN" 480 270
  host_shows "$WIN" 60 360x270+60+0 60x270+0+0 60x270+420+0 && host_alive
}

# A host window far larger than the desktop: the animation stays the
# desktop's size at the window's corner, and a pane as wide as the desktop,
# in bounded memory.
host_run_huge_window() {
  start_xvfb 1024x768x24 || return 1
  host_window 65535x65535+0+0 && host_saver || return 1
  host_shows root 60 1024x768+0+0 && host_alive || return 1
  local mb
  mb=$(host_resident_mb)
  echo "  resident memory with a 65535x65535 host window: $mb MB"
  [ "$mb" -lt 512 ] || return 1
  # Less high than the monitor: a pane, as wide as the desktop at most.
  xdotool windowsize "$WIN" 65535 700
  host_shows root 60 1024x700+0+0 && host_alive || return 1
  mb=$(host_resident_mb)
  echo "  resident memory with a 65535x700 pane: $mb MB"
  [ "$mb" -lt 512 ]
}

# A pane of one pixel on a large screen: the pane's tables stay small; the
# memory is mostly the animation's own buffer of the screen's size (127 MB).
# Measured once that buffer is in memory (the animation runs), then over three
# seconds of it.
host_buffer_in_memory() { host_alive && [ "$(host_resident_mb)" -ge 126 ]; }
host_run_tiny_pane() {
  start_xvfb 7680x4320x24 || return 1
  host_window 1x1+100+100 && host_saver || return 1
  poll 60 host_buffer_in_memory || { host_alive && echo "  only $(host_resident_mb) MB in memory"; return 1; }
  local i mb most=0
  for i in $(seq 6); do
    sleep 0.5
    host_alive || return 1
    mb=$(host_resident_mb)
    [ "$mb" -gt "$most" ] && most=$mb
  done
  echo "  resident memory with a 1x1 pane on 7680x4320: at most $most MB"
  [ "$most" -lt 320 ]
}

# The System V shared memory segments that the given processes created.
host_segments_of() {
  local pids=" $* "
  ipcs -m -p | awk -v pids="$pids" '$1 ~ /^[0-9]+$/ && index(pids, " " $3 " ") { print $1 }'
}

# Kills (SIGKILL) at random moments of start-up, in a full-size window and in
# a pane, with shared memory passed as a file and as System V segments: no
# segment is left once the server has let go.
host_run_killed_during_start() {
  start_xvfb 1024x768x24 || return 1
  local before killed=() way size i left
  before=$(ipcs -m | grep -c '^0x')
  for way in TOVRIK_MITSHM_NO_FD=0 TOVRIK_MITSHM_NO_FD=1; do
    for size in 1024x768+0+0 480x270+0+0; do
      host_window "$size" || return 1
      for i in $(seq 8); do
        host_saver "$way"
        sleep "0.$((RANDOM % 6))$((RANDOM % 10))"
        kill -9 "$SAVER"
        wait "$SAVER" 2>/dev/null
        killed+=("$SAVER")
      done
    done
  done
  for i in $(seq 300); do
    left=$(host_segments_of "${killed[@]}")
    [ -z "$left" ] && break
    sleep 0.1
  done
  echo "  segments on the machine before: $before, after: $(ipcs -m | grep -c '^0x');" \
    "left by the ${#killed[@]} killed savers: ${left:-none}"
  [ -z "$left" ] || {
    # shellcheck disable=SC2086
    for i in $left; do ipcrm -m "$i"; done
    return 1
  }
}

# The presenter's tests with System V segments, which the server attaches
# read-only and the program has marked for removal before.
host_run_system_v_puts() {
  start_xvfb 640x480x24 || return 1
  TOVRIK_MITSHM_NO_FD=1 TOVRIK_EXPECT_SHM=1 "${TOVRIK_X11_TESTS:?the X11 test program}" --gtest_brief=1
}

# A preview pane inside a top-level window on two monitors (Xephyr inside
# Xvfb): only the top-level moves, to the second monitor, and the pane shows
# that monitor's 4:3 animation instead of the first's 16:10, bars beside it.
host_run_pane_follows_top_level() {
  start_xvfb 2400x900x24 || return 1
  start_x_server Xephyr -screen 1280x800 -screen 1024x768 +xinerama -nolisten tcp || return 1
  HOST_PIDS+=("$X_SERVER_PID")
  export DISPLAY=":$X_SERVER_DISPLAY"
  host_window 400x300+100+100 320x200+10+10 && host_saver || return 1
  host_shows "$WIN" 60 26x200+0+0 || return 1
  xdotool windowmove "$TOP" 1400 100
  host_shows "$WIN" 60 267x200+26+0 26x200+0+0 26x200+294+0 && host_alive
}
