#!/usr/bin/env bash
# One saver on an X display at a time: with "tovrik /s" showing in its own
# window, a second one for the same display (named with its screen, or
# reached from a stale Wayland session through the X11 fallback) ends at once
# with status 0, and the first runs on and still shows; a saver in a host's
# window takes no such place and runs beside it; once the first has ended, a
# new one shows. The settings draw the frame of coloured bands along the
# picture's edges, so a screenshot tells whether the saver still draws.
set -u
TOVRIK=$1
HOST_WINDOW=${TOVRIK_TEST_HOST_WINDOW:?the host window helper}
. "$(dirname "$0")/lib.sh"
trap 'end_process "${FIRST:-}" "${SECOND:-}" "${HOST:-}"; e2e_cleanup' EXIT
scratch_dir work

screenshot() { import -window root "$1" 2>/dev/null; }
# The four edges of the 1024x768 screen, where the frame lies.
EDGES=(1024x3+0+0 1024x3+0+765 3x768+0+0 3x768+1021+0)
# shows: the frame is drawn within 60 s; the last screenshot is LIT_SHOT.
shows() { lit_in_time 60 screenshot "${EDGES[@]}"; }

# start_first: a saver in its own window that shows; its id in FIRST.
start_first() {
  "$TOVRIK" /s 2>"$work/first.err" &
  FIRST=$!
  shows || { echo "  the first saver shows nothing: $(cat "$work/first.err")"; return 1; }
}

# second_ends [NAME=VALUE...]: a second saver, with that environment, ends
# by itself with status 0 within 60 s; the first runs on and still shows.
second_ends() {
  env "$@" "$TOVRIK" /s 2>"$work/second.err" &
  SECOND=$!
  ends_within "$SECOND" 60 || { echo "  the second saver runs on"; SECOND=; return 1; }
  SECOND=
  [ "$ENDED_STATUS" -eq 0 ] ||
    { echo "  the second saver ended with $ENDED_STATUS: $(cat "$work/second.err")"; return 1; }
  process_alive "$FIRST" || { echo "  the first saver ended too"; return 1; }
  shows || { echo "  the first saver no longer shows"; return 1; }
}

# one_case NAME=VALUE...: on a display of its own, the first saver shows and
# a second with that environment ends; @DISPLAY@ in a value stands for the
# display's name.
one_case() {
  local ok=0 settings=()
  start_xvfb 1024x768x24 || return 1
  fresh_config
  framed_settings
  settings=("${@//@DISPLAY@/$DISPLAY}")
  start_first || ok=1
  [ "$ok" -eq 0 ] && { second_ends "${settings[@]}" || ok=1; }
  [ "$ok" -eq 0 ] && cp "$LIT_SHOT" "$work/one-saver-$RANDOM.png"
  end_process "$FIRST"
  FIRST=
  stop_xvfb
  return $ok
}

second_same_display() { one_case DISPLAY=@DISPLAY@; }
# The same display named with its screen.
second_with_screen() { one_case DISPLAY=@DISPLAY@.0; }
# WAYLAND_DISPLAY names no compositor: the saver falls back to X11, and the X
# display's place is the one it finds taken.
second_from_stale_wayland() { one_case WAYLAND_DISPLAY=wayland-none; }

# A saver in a host's window while the own window's saver runs: it runs too
# (the own window covers it, so it shows once the first has ended by its id).
host_beside() {
  local ok=0 id=$work/host-id
  start_xvfb 1024x768x24 || return 1
  fresh_config
  framed_settings
  "$HOST_WINDOW" 1024x768+0+0 >"$id" &
  HOST=$!
  poll 30 test -s "$id" || { echo "  no host window"; ok=1; }
  [ "$ok" -eq 0 ] && { start_first || ok=1; }
  if [ "$ok" -eq 0 ]; then
    XSCREENSAVER_WINDOW=$(cat "$id") "$TOVRIK" /s 2>"$work/second.err" &
    SECOND=$!
    end_process "$FIRST"
    FIRST=
    # The host's window shows the frame only when the second saver draws.
    shows || { echo "  the saver in the host's window shows nothing: $(cat "$work/second.err")"; ok=1; }
    [ "$ok" -eq 0 ] && { process_alive "$SECOND" || { echo "  the host's saver ended"; ok=1; }; }
  fi
  end_process "$SECOND" "$HOST"
  SECOND= HOST=
  stop_xvfb
  return $ok
}

# The first saver ended by its id: a new one takes the display and shows.
after_the_first() {
  local ok=0
  start_xvfb 1024x768x24 || return 1
  fresh_config
  framed_settings
  start_first || ok=1
  end_process "$FIRST"
  FIRST=
  [ "$ok" -eq 0 ] && { start_first || ok=1; }
  [ "$ok" -eq 0 ] && { process_alive "$FIRST" || { echo "  the new saver ended"; ok=1; }; }
  end_process "$FIRST"
  FIRST=
  stop_xvfb
  return $ok
}

CASES=(
  "a second saver for the display ends at once with status 0; the first still shows|second_same_display"
  "a second saver for the display named with its screen ends; the first still shows|second_with_screen"
  "a second saver from a stale Wayland session, falling back to X11, ends; the first still shows|second_from_stale_wayland"
  "a saver in a host's window runs beside the own window's saver|host_beside"
  "once the first saver has ended, a new one shows|after_the_first"
)
for row in "${CASES[@]}"; do
  check "${row%%|*}" "${row#*|}"
done
[ -z "${TOVRIK_SHOTS:-}" ] || cp "$work"/one-saver-*.png "$TOVRIK_SHOTS/" 2>/dev/null
finish
