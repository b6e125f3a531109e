#!/usr/bin/env bash
# tovrik-idle on an X display that a screen locker holds: while i3lock runs
# and holds the keyboard, no saver starts, however long the session stays
# idle; once i3lock has ended, the saver comes after a further idle period.
set -u
tests_dir=$(dirname "$0")
. "$tests_dir/lib.sh"
. "$tests_dir/idle_lib.sh"
: "${TOVRIK_IDLE:?the tovrik-idle program}"
OTHER=${TOVRIK_TEST_OTHER_CLIENT:?the test program that plays another X client}
DELAY=3
SHOTS=${TOVRIK_SHOTS:-}  # a folder for the pictures, where one is given

LOCKER_PID=
trap 'stop_idle; end_process "$LOCKER_PID" "${BUS_PID:-}"; e2e_cleanup' EXIT

fresh_config
# The saver's frame lights every edge, whatever the circles do.
framed_settings
# A black root: whatever is lit on the screen is the saver's or the locker's.
start_xvfb 640x480x24 -br || exit 1
start_session_bus || exit 1

shot() {  # shot NAME: the root's picture, in E2E_TMP and in SHOTS if given
  import -window root "$E2E_TMP/$1.png" 2>/dev/null || return 1
  [ -z "$SHOTS" ] || cp "$E2E_TMP/$1.png" "$SHOTS/$1.png"
}
# The colour i3lock fills the screen with: blue, and nothing else lit.
only_blue() {
  [ "$(convert "$1" -format '%[fx:maxima.b]_%[fx:maxima.r]_%[fx:maxima.g]' info:)" = 1_0_0 ]
}
# Another client's grab of the keyboard is refused while a locker holds it.
locker_holds_keyboard() { ! "$OTHER" grab-once keyboard 2>/dev/null; }

locked_row() {
  i3lock --nofork --no-unlock-indicator --color=0000ff &
  LOCKER_PID=$!
  poll 30 locker_holds_keyboard || { echo "  i3lock did not take the keyboard"; return 1; }
  start_idle --delay "$DELAY"
  # The hold is told when an idle period ends, at the moment the saver would
  # start; it is told again after each further delay.
  poll 30 sh -c '[ "$(grep -c "held off by a screen locker holds the keyboard" "$1")" -ge 2 ]' _ "$IDLE_LOG" ||
    { echo "  not held off by the locker"; show_idle_log; return 1; }
  # A saver started despite the hold would be forked at one of those moments
  # and seen within two delays.
  holds_for $((2 * DELAY)) no_saver_runs || { echo "  a saver started over i3lock"; return 1; }
  shot locked-no-saver || return 1
  only_blue "$E2E_TMP/locked-no-saver.png" || { echo "  the screen shows more than i3lock's blue"; return 1; }
}

# Held off, the launcher looks again after each further delay while the
# session stays idle; the first look after i3lock ended starts the saver.
unlocked_row() {
  end_process "$LOCKER_PID"
  LOCKER_PID=
  wait_saver 30 || { show_idle_log; return 1; }
  lit_in_time 30 shot_lit 640x3+0+0 640x3+0+477 || { echo "  the screen does not show the saver"; return 1; }
}
shot_lit() { import -window root "$1" 2>/dev/null && { [ -z "$SHOTS" ] || cp "$1" "$SHOTS/unlocked-saver.png"; }; }

check "while i3lock holds the keyboard no saver starts" locked_row
check "once i3lock has ended the saver starts after a further idle period" unlocked_row
finish
