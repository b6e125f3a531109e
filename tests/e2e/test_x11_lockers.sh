#!/usr/bin/env bash
# Real screen lockers started while the saver runs on its own X window: each
# locks (it takes the keyboard and the pointer, so that no other client can,
# and keeps running), the saver ends as at a key, and the locker's own window
# is what the screen shows, without a circle of the saver's. One table of
# lockers, each on an X server of its own.
set -u
TOVRIK=$1
. "$(dirname "$0")/lib.sh"
OTHER_CLIENT=${TOVRIK_TEST_OTHER_CLIENT:?the helper client that grabs}
trap 'end_process "${SAVER:-}" "${LOCKER:-}"; e2e_cleanup' EXIT
scratch_dir work

# Settings of 30 circles in one known colour, olive, that no locker shows.
saver_settings() {
  fresh_config
  mkdir -p "$XDG_CONFIG_HOME/tovrik"
  {
    echo "[p]"
    echo "f=1"
    echo "l=0"
    echo "color=32896"
    echo "c=Произвольное"
    for kv in u11=30 u12=10 u13=1 u14=1 u15=10 u16=1 u17=1 u18=10 u19=10 u110=0 u111=0 u112=10 \
      u113=1 u114=0 u116=10 u117=100 u118=20 c1=0 c2=0 c3=1; do echo "$kv"; done
  } >"$XDG_CONFIG_HOME/tovrik/tovrik.ini"
}

screenshot() { import -window root "$1" 2>/dev/null; }

# only_colour R,G,B: every pixel of a fresh screenshot has the colour.
only_colour() {
  SHOT=$work/shot-$RANDOM.png
  screenshot "$SHOT"
  [ "$(convert "$SHOT" -depth 8 -format %c histogram:info: |
    sed -n 's/^ *[0-9]*: *(\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\1,\2,\3/p' | sort -u)" = "$1" ]
}

locker_alive() { process_alive "$LOCKER"; }
# Another client can take neither the keyboard nor the pointer: the locker holds them.
input_held() { ! "$OTHER_CLIENT" grab-once && ! "$OTHER_CLIENT" grab-once keyboard; }

# locks COLOUR LOCKER...: with the saver showing circles, the locker starts,
# the saver ends with status 0, the locker holds the input, and the screen
# shows only the locker's colour for as long as it runs.
locks() {
  local colour=$1 ok=0
  LOCKER=
  shift
  start_xvfb 1024x768x24 || return 1
  saver_settings
  "$TOVRIK" /s 2>"$work/saver.err" &
  SAVER=$!
  lit_in_time 60 screenshot 1024x768+0+0 || { echo "  the saver shows no circle"; ok=1; }
  if [ "$ok" -eq 0 ]; then
    "$@" >"$work/locker.out" 2>&1 &
    LOCKER=$!
    ends_within "$SAVER" 30 || { echo "  the saver runs on under the locker"; ok=1; }
    [ "$ok" -eq 0 ] && [ "$ENDED_STATUS" -ne 0 ] &&
      { echo "  the saver ended with $ENDED_STATUS: $(cat "$work/saver.err")"; ok=1; }
  fi
  # With the saver gone, a grab held is the locker's.
  [ "$ok" -eq 0 ] && { poll 30 input_held || { echo "  the locker holds no grab: $(cat "$work/locker.out")"; ok=1; }; }
  [ "$ok" -eq 0 ] && { poll 30 only_colour "$colour" || { echo "  the screen is not the locker's"; ok=1; }; }
  [ "$ok" -eq 0 ] && [ -n "${TOVRIK_LOCKER_SHOTS:-}" ] && cp "$SHOT" "$TOVRIK_LOCKER_SHOTS/$(basename "$1").png"
  # A locker that could not lock gives up within about a second.
  [ "$ok" -eq 0 ] && { holds_for 3 locker_alive || { echo "  the locker gave up: $(cat "$work/locker.out")"; ok=1; }; }
  [ "$ok" -eq 0 ] && { input_held || { echo "  the locker let go"; ok=1; }; }
  end_process "$SAVER" "$LOCKER"
  SAVER= LOCKER=
  stop_xvfb
  return $ok
}

# i3lock in the foreground, without its unlock indicator, in a colour of its own.
i3lock_locks() { locks 0,0,255 i3lock --nofork --no-unlock-indicator --color=0000ff; }
# xsecurelock with its blank saver, drawing in windows of its own rather
# than the compositing overlay, so that the root's picture shows them.
xsecurelock_locks() { XSECURELOCK_NO_COMPOSITE=1 XSECURELOCK_SAVER=saver_blank locks 0,0,0 xsecurelock; }

CASES=(
  "i3lock started over the saver locks and shows its own colour|i3lock_locks"
  "xsecurelock started over the saver locks and shows its blank screen|xsecurelock_locks"
)
for row in "${CASES[@]}"; do
  check "${row%%|*}" "${row#*|}"
done
finish
