#!/usr/bin/env bash
# Real screen lockers and the saver on its own X window, the locker started
# while the saver runs or before it. Started over the saver, each locks (it
# takes the keyboard and the pointer, so that no other client can, and keeps
# running), the saver ends as at a key, and the locker's own window is what
# the screen shows, without a circle of the saver's. Started over a locker,
# the saver ends at once with status 0. Either way, after the unlock no saver
# runs and the desktop (the root's own colour) shows. The unlock is the
# locker's end by its id: typing the password would need a login of a real
# user that the locker's authentication accepts, and what the saver sees of
# either is the same, the locker's grabs and window going. One table of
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

# The desktop's own look: the root's colour, teal, which neither the saver
# nor a locker shows.
DESKTOP=0,128,128
desktop() { xsetroot -solid '#008080'; }
# No window of the saver's shows.
no_saver_window() { [ -z "$(xdotool search --onlyvisible --class tovrik 2>/dev/null)" ]; }

# locker_name LOCKER...: the locker's program.
locker_name() { if [ "$1" = as_user ]; then basename "$2"; else basename "$1"; fi; }

# unlocked NAME: the locker ended by its id (the unlock), the desktop shows
# within 30 s, all of it in its own colour, and no saver runs; the picture is
# kept as NAME-unlocked.png under TOVRIK_LOCKER_SHOTS.
unlocked() {
  end_process "$LOCKER"
  LOCKER=
  poll 30 only_colour "$DESKTOP" || { echo "  the desktop does not show after the unlock"; return 1; }
  no_saver_window || { echo "  a saver's window shows after the unlock"; return 1; }
  [ -z "${TOVRIK_LOCKER_SHOTS:-}" ] || cp "$SHOT" "$TOVRIK_LOCKER_SHOTS/$1-unlocked.png"
}

# holds_lock COLOUR: the locker holds the input, and the screen shows only its
# colour for as long as it runs; a locker that could not lock gives up
# within about a second.
holds_lock() {
  poll 30 input_held || { echo "  the locker holds no grab: $(cat "$work/locker.out")"; return 1; }
  poll 30 only_colour "$1" || { echo "  the screen is not the locker's"; return 1; }
  holds_for 3 locker_alive || { echo "  the locker gave up: $(cat "$work/locker.out")"; return 1; }
  input_held || { echo "  the locker let go"; return 1; }
}

# saver_ended: the saver ends within 30 s with status 0.
saver_ended() {
  ends_within "$SAVER" 30 || { echo "  the saver runs on under the locker"; SAVER=; return 1; }
  SAVER=
  [ "$ENDED_STATUS" -eq 0 ] || { echo "  the saver ended with $ENDED_STATUS: $(cat "$work/saver.err")"; return 1; }
}

# locks COLOUR LOCKER...: with the saver showing circles, the locker starts,
# the saver ends with status 0, the locker holds the input and shows only
# its colour; after the unlock the desktop shows.
locks() {
  local colour=$1 ok=0 name
  LOCKER=
  shift
  name=$(locker_name "$@")-over-the-saver
  start_xvfb 1024x768x24 || return 1
  desktop
  saver_settings
  "$TOVRIK" /s 2>"$work/saver.err" &
  SAVER=$!
  lit_in_time 60 screenshot 1024x768+0+0 || { echo "  the saver shows no circle"; ok=1; }
  if [ "$ok" -eq 0 ]; then
    "$@" >"$work/locker.out" 2>&1 &
    LOCKER=$!
    saver_ended || ok=1
  fi
  # With the saver gone, a grab held is the locker's.
  [ "$ok" -eq 0 ] && { holds_lock "$colour" || ok=1; }
  [ "$ok" -eq 0 ] && [ -n "${TOVRIK_LOCKER_SHOTS:-}" ] && cp "$SHOT" "$TOVRIK_LOCKER_SHOTS/$name.png"
  [ "$ok" -eq 0 ] && { unlocked "$name" || ok=1; }
  end_process "$SAVER" "$LOCKER"
  SAVER= LOCKER=
  stop_xvfb
  return $ok
}

# locked_before COLOUR LOCKER...: the locker locks first; the saver then
# started ends at once with status 0 and the screen stays the locker's; after
# the unlock the desktop shows.
locked_before() {
  local colour=$1 ok=0 name
  LOCKER=
  shift
  name=$(locker_name "$@")-before-the-saver
  start_xvfb 1024x768x24 || return 1
  desktop
  saver_settings
  "$@" >"$work/locker.out" 2>&1 &
  LOCKER=$!
  holds_lock "$colour" || ok=1
  if [ "$ok" -eq 0 ]; then
    "$TOVRIK" /s 2>"$work/saver.err" &
    SAVER=$!
    saver_ended || ok=1
  fi
  [ "$ok" -eq 0 ] && { only_colour "$colour" || { echo "  the screen is no longer the locker's"; ok=1; }; }
  [ "$ok" -eq 0 ] && { locker_alive || { echo "  the locker ended"; ok=1; }; }
  [ "$ok" -eq 0 ] && { unlocked "$name" || ok=1; }
  end_process "$SAVER" "$LOCKER"
  SAVER= LOCKER=
  stop_xvfb
  return $ok
}

# i3lock in the foreground, without its unlock indicator, in a colour of its own.
I3LOCK=(0,0,255 i3lock --nofork --no-unlock-indicator --color=0000ff)
# xsecurelock with its blank saver, drawing in windows of its own rather
# than the compositing overlay, so that the root's picture shows them. It
# runs as the user whose session it locks: under root, as the tests'
# unprivileged user (setpriv and env replace themselves, so the locker keeps
# the id it was started with), with a clean environment.
xsecurelock_env() { XSECURELOCK_NO_COMPOSITE=1 XSECURELOCK_SAVER=saver_blank "$@"; }
as_user() {
  if [ "$(id -u)" -ne 0 ]; then
    "$@"
    return
  fi
  local user
  user=$(unprivileged_user) || return 1
  exec setpriv --reuid="$(id -u "$user")" --regid="$(id -g "$user")" --clear-groups \
    env -i DISPLAY="$DISPLAY" HOME=/nonexistent PATH=/usr/bin:/bin LANG=C.UTF-8 \
    XSECURELOCK_NO_COMPOSITE=1 XSECURELOCK_SAVER=saver_blank "$@"
}
XSECURELOCK=(0,0,0 as_user xsecurelock)
i3lock_locks() { locks "${I3LOCK[@]}"; }
xsecurelock_locks() { xsecurelock_env locks "${XSECURELOCK[@]}"; }
i3lock_before() { locked_before "${I3LOCK[@]}"; }
xsecurelock_before() { xsecurelock_env locked_before "${XSECURELOCK[@]}"; }

CASES=(
  "i3lock started over the saver locks and shows its own colour; after the unlock the desktop shows|i3lock_locks"
  "xsecurelock started over the saver locks and shows its blank screen; after the unlock the desktop shows|xsecurelock_locks"
  "the saver started over i3lock ends at once with status 0; after the unlock the desktop shows|i3lock_before"
  "the saver started over xsecurelock ends at once with status 0; after the unlock the desktop shows|xsecurelock_before"
)
for row in "${CASES[@]}"; do
  check "${row%%|*}" "${row#*|}"
done
finish
