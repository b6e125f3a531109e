#!/usr/bin/env bash
# The saver under GNOME's compositor, headless with two virtual monitors
# (1024x768, and 1600x1200, which also offers scale 2) on a session bus of its
# own. Read from the client's protocol log, it sets one full-screen surface on
# each monitor, configured to that monitor's logical size, and goes on drawing
# buffers of its mode size there, frame after frame. The same holds after the
# monitors are laid out anew through the compositor's display configuration:
# the two swap places, one of them takes scale 2, and they stand one above the
# other.
set -u
TOVRIK=$1
here=$(dirname "$0")
. "$here/lib.sh"
. "$here/wayland_lib.sh"
wl_init "$TOVRIK" || exit 1
wl_fresh_settings
install -m 755 "$here/mutter_display_config.py" "$WL_WORK/bin/"

# The session bus: a child of this test, its address written to a file.
wl_spawn BUS "$WL_WORK/bus.address" dbus-daemon --session --nofork \
  --address="unix:path=$WL_WORK/run/bus" --print-address
bus_known() {
  BUS_ADDRESS=$(grep -m 1 '^unix:' "$WL_WORK/bus.address")
  [ -n "$BUS_ADDRESS" ]
}
check "a session bus runs" ready_or_log "$BUS" "$WL_WORK/bus.address" bus_known
[ "$FAILURES" -eq 0 ] || { finish; exit 1; }

wl_spawn MUTTER "$WL_WORK/mutter.log" DBUS_SESSION_BUS_ADDRESS="$BUS_ADDRESS" \
  mutter --headless --wayland --no-x11 --wayland-display=tovrik-test \
  --virtual-monitor 1024x768 --virtual-monitor 1600x1200
# display_config ARGS...: the compositor's monitors, or a new layout of them,
# as the session's user on its bus.
display_config() {
  wl_as DBUS_SESSION_BUS_ADDRESS="$BUS_ADDRESS" /usr/bin/python3 "$WL_WORK/bin/mutter_display_config.py" "$@"
}
mutter_up() {
  [ -S "$WL_WORK/run/tovrik-test" ] && [ "$(display_config state 2>/dev/null | wc -l)" -eq 2 ]
}
check "mutter runs headless with two virtual monitors" ready_or_log "$MUTTER" "$WL_WORK/mutter.log" mutter_up
[ "$FAILURES" -eq 0 ] || { finish; exit 1; }
export WAYLAND_DISPLAY=tovrik-test
log=$WL_WORK/saver.log
wl_spawn APP "$log" WAYLAND_DEBUG=1 tovrik /s

# log_state ARGS...: what the protocol log says the saver has now.
log_state() { /usr/bin/python3 "$here/wayland_log_state.py" "$log" "$@"; }

saver_gone() {
  kill -0 "$APP" 2>/dev/null && return 1
  echo "  the saver ended:"
  grep -v '^\[' "$log" | tail -n 3
}

# served_within: within 60 s each monitor has one surface set full screen on
# it, configured to its logical size, drawing buffers of its mode size.
served_within() {
  local end=$(($(wl_now) + 60000000))
  while [ "$(wl_now)" -lt "$end" ]; do
    log_state served 2 >/dev/null && return 0
    saver_gone && return 1
    sleep 0.5
  done
  log_state served 2
  log_state state | sed 's/^/  | /'
  return 1
}

# keeps_drawing: over six windows of at least a second each, every monitor's
# surface commits more frames (within 20 s each, so that a loaded machine only
# makes a window longer), and at each window's end every monitor is served as
# above (looked at again for a while: a new configure is answered only by the
# next frame). A frozen picture stops the count for good.
keeps_drawing() {
  local window before now
  for window in 1 2 3 4 5 6; do
    before=$(log_state frames)
    sleep 1
    for _ in $(seq 40); do
      now=$(log_state frames)
      rose "$before" "$now" && break
      saver_gone && return 1
      sleep 0.5
    done
    if ! rose "$before" "$now"; then
      echo "  window $window: frames on each monitor before and 20 s later:"
      paste <(echo "$before") <(echo "$now") | sed 's/^/  | /'
      return 1
    fi
    served_within || return 1
  done
}
# rose BEFORE NOW: the same monitors, each with more frames now.
rose() {
  awk 'NR == FNR { n[$1] = $2; next } !($1 in n) || $2 <= n[$1] { bad = 1 } { seen++ }
    END { exit bad || seen != length(n) || seen == 0 }' <(echo "$1") <(echo "$2")
}

# hears_of LAYOUT...: the compositor takes the layout (CONNECTOR=X,Y,SCALE
# each) and within 60 s the saver's protocol log shows every monitor with the
# place, scale and mode the compositor then reports.
hears_of() {
  display_config apply "$@" || return 1
  local want got monitor
  want=$(display_config state | awk '{ print "output", $1, $2, $3, $4, $5, $6 }' | sort) || return 1
  for monitor in "$@"; do
    grep -q "^output ${monitor%%=*} $(tr , ' ' <<<"${monitor#*=}") " <<<"$want" && continue
    echo "  the compositor did not take $monitor:"
    echo "$want" | sed 's/^/  | /'
    return 1
  done
  local end=$(($(wl_now) + 60000000))
  while [ "$(wl_now)" -lt "$end" ]; do
    # (the log's lines end with the transform, which these monitors keep)
    got=$(log_state state | awk '$1 == "output" { print $1, $2, $3, $4, $5, $6, $7 }' | sort)
    [ "$got" = "$want" ] && return 0
    saver_gone && return 1
    sleep 0.5
  done
  echo "  the compositor has:"
  echo "$want" | sed 's/^/  | /'
  echo "  the saver's log has:"
  echo "$got" | sed 's/^/  | /'
  return 1
}

stage() { # stage NAME: the checks of one layout
  local failed=$FAILURES
  check "$1: each monitor gets one full-screen surface of its size" served_within
  check "$1: each monitor's surface goes on drawing frames" keeps_drawing
  # Each layout starts from the one before: after a failure the later ones
  # would only wait out their limits.
  [ "$FAILURES" -eq "$failed" ] || { finish; exit 1; }
}

stage "at first"

# The layouts, from the compositor's own report (CONNECTOR X Y SCALE W H
# SCALES a line): at first the two stand side by side at scale 1, LEFT of
# width LW and RIGHT of width RW; BIG is the one that offers scale 2, of
# height BIG_H, and OTHER the other. In the compositor's physical layout a
# monitor's place keeps its mode's size whatever its scale.
plan() {
  local monitors lx ly lh rx ry rh scales
  monitors=$(display_config state) || return 1
  read -r left lx ly _ lw lh _ <<<"$(awk '$2 == 0 && $3 == 0' <<<"$monitors")"
  read -r right rx ry _ rw rh scales <<<"$(awk '$2 != 0 || $3 != 0' <<<"$monitors")"
  big=$right big_h=$rh other=$left
  [[ ",$scales," == *,2,* ]] ||
    big=$left big_h=$lh other=$right scales=$(awk -v m="$left" '$1 == m { print $7 }' <<<"$monitors")
  [ "$ly" = 0 ] && [ "$ry" = 0 ] && [ "$rx" = "$lw" ] && [[ ",$scales," == *,2,* ]] && return 0
  echo "  not two monitors side by side, one offering scale 2:"
  echo "$monitors" | sed 's/^/  | /'
  return 1
}
failed=$FAILURES
check "the compositor lays the monitors side by side, one offering scale 2" plan
[ "$FAILURES" -eq "$failed" ] || { finish; exit 1; }
scale_of() { [ "$1" = "$big" ] && echo 2 || echo 1; } # scale_of MONITOR, once BIG has scale 2

check "the monitors swap places: the saver hears of it" \
  hears_of "$right=0,0,1" "$left=$rw,0,1"
stage "after the swap"
check "$big takes scale 2: the saver hears of it" \
  hears_of "$right=0,0,$(scale_of "$right")" "$left=$rw,0,$(scale_of "$left")"
stage "at scale 2"
check "the monitors stand one above the other: the saver hears of it" \
  hears_of "$big=0,0,2" "$other=0,$big_h,1"
stage "one above the other"

check "the saver still runs" kill -0 "$APP"
kill -TERM "$APP"
check "SIGTERM ends it" wait_gone "$APP" 30
wl_stop "$APP"
finish
