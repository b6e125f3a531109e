#!/usr/bin/env bash
# The saver in a window that another client made and named in
# XSCREENSAVER_WINDOW, as a saver host does: a preview pane shows the
# monitor's animation scaled down with black bars, follows a resize, and the
# saver ends when the window goes or the display is lost; a value that names
# no window is refused. The settings draw the frame of coloured bands along the
# picture's edges, so that where the picture lies is told by its frame.
set -u
TOVRIK=$1
HOST_WINDOW=${TOVRIK_TEST_HOST_WINDOW:?the host window helper}
. "$(dirname "$0")/lib.sh"
trap 'end_process "${HOST:-}" "${APP:-}"; e2e_cleanup' EXIT
scratch_dir shots

# The brightest value in a part of a picture (0 = all black): max_in PNG GEOMETRY.
max_in() { convert "$1" -crop "$2" +repage -format '%[fx:maxima]' info:; }
lit() { [ "$(max_in "$@")" != 0 ]; }
dark() { [ "$(max_in "$@")" = 0 ]; }

# start_host [GEOMETRY]: a plain window of another client; its id in WIN.
start_host() {
  local id=$shots/id-$RANDOM
  "$HOST_WINDOW" "$@" >"$id" &
  HOST=$!
  WIN=
  poll 30 eval 'read -r WIN <"$id" && [ -n "$WIN" ]'
}

# start_saver: the saver runs in the host's window and has drawn in it (within 60 s).
start_saver() {
  XSCREENSAVER_WINDOW=$WIN "$TOVRIK" /s &
  APP=$!
  poll 60 drawn_while_running || { echo "  nothing drawn in the window"; return 1; }
}
drawn_while_running() {
  kill -0 "$APP" 2>/dev/null || return 1
  local shot=$shots/start-$RANDOM.png
  import -window "$WIN" "$shot" 2>/dev/null && lit "$shot" "$(xdotool getwindowgeometry "$WIN" |
    awk '/Geometry/ {print $2}')+0+0"
}

# shots_all CHECK...: takes three pictures of the window a second apart; every check holds on each.
shots_all() {
  local n shot
  for n in 1 2 3; do
    shot=$shots/pane-$n-$RANDOM.png
    import -window "$WIN" "$shot" 2>/dev/null || return 1
    for check in "$@"; do
      # shellcheck disable=SC2086
      eval "${check//PNG/$shot}" || { echo "  '$check' fails on $shot"; return 1; }
    done
    sleep 1
  done
}

# shots_soon CHECK: holds on a picture of the window taken within 60 s, the
# time the saver may take to follow a change on a slow machine; it stops at
# the first that shows it.
shots_soon() {
  local n shot
  for n in $(seq 60); do
    shot=$shots/soon-$n-$RANDOM.png
    import -window "$WIN" "$shot" 2>/dev/null || return 1
    eval "${1//PNG/$shot}" && return 0
    sleep 1
  done
  echo "  '$1' never held"
  return 1
}

no_window_of_ours() {
  ! xwininfo -root -tree | grep -qi 'tovrik\|Qt'
}

status_is() { # status_is N: the saver has ended with status N (within 30 s)
  ends_within "$APP" 30 || { echo "  still running"; APP=; return 1; }
  APP=
  [ "$ENDED_STATUS" -eq "$1" ] || { echo "  status $ENDED_STATUS"; return 1; }
}

fresh_config
framed_settings
start_xvfb 1024x768x24 || exit 1

# A 4:3 monitor in a 16:9 pane: the picture is 360x270 in the middle, with bars of 60 pixels.
check "a host window is made" start_host 480x270
check "the saver runs in the host's window" start_saver
check "the pane shows its picture, from column 60 to 419, between black bars" \
  shots_all 'dark PNG 60x270+0+0' 'dark PNG 60x270+420+0' 'lit PNG 1x270+60+0' 'lit PNG 1x270+419+0'
check "no window of ours is on the display" no_window_of_ours

# The same aspect as the monitor: the picture fills the pane, bars are gone.
# Until the saver follows, the pane's left column is the old black bar and
# what lies beyond the old size is the window's black background.
xdotool windowsize "$WIN" 640 480
check "after a resize the picture reaches the pane's left edge" shots_soon 'lit PNG 1x480+0+0'
check "after a resize the picture reaches the pane's right edge" shots_soon 'lit PNG 1x480+639+0'
check "after a resize the picture reaches the pane's bottom edge" shots_soon 'lit PNG 640x1+0+479'

end_process "$HOST"
HOST=
check "the saver ends with status 0 when the host's client goes" status_is 0

# The signals a host sends end the saver at once.
for signal in TERM HUP; do
  check "a host window for SIG$signal" start_host 200x150
  check "the saver runs in it" start_saver
  kill -s "$signal" "$APP"
  check "SIG$signal ends the saver" ends_within "$APP" 30
  APP=
  end_process "$HOST"
  HOST=
done

# Values that name no window.
for value in 0x7ffffff 12abc "" 0; do
  out=$(XSCREENSAVER_WINDOW=$value timeout 30 "$TOVRIK" /s 2>&1)
  s=$?
  check "XSCREENSAVER_WINDOW='$value' gives one line and status 1" \
    test "$s" -eq 1 -a "$(printf '%s\n' "$out" | wc -l)" -eq 1
done

# The host's display is lost while the saver draws into its window.
check "a host window is made again" start_host 320x200
check "the saver runs in it" start_saver
kill -9 "$XVFB_PID"  # stop_xvfb removes what the server leaves behind
check "the saver ends with status 1 when the display is lost" status_is 1
finish
