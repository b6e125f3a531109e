#!/usr/bin/env bash
# Start-up dispatch with the real binary: switches that end at once, the
# animation window, and no display at all.
set -u
TOVRIK=$1
. "$(dirname "$0")/lib.sh"
trap 'end_process "${APP:-}"; e2e_cleanup' EXIT

# ends_at_once ARGS...: the program ends with status 0 and leaves no window.
ends_at_once() {
  timeout 60 "$TOVRIK" "$@"
  local status=$?
  [ "$status" -eq 0 ] || { echo "  status $status for '$*'"; return 1; }
  [ -z "$(xdotool search --name '.' 2>/dev/null | head -n 1)" ] || { echo "  a window is left"; return 1; }
}

# animation_window ARG: the animation covers the screen; returns its window id.
animation_window() {
  "$TOVRIK" "$1" &
  APP=$!
  WIN=$(timeout 30 xdotool search --sync --onlyvisible --class tovrik 2>/dev/null | head -n 1)
  [ -n "$WIN" ] || { echo "  no window for '$1'"; return 1; }
  local geometry
  geometry=$(xdotool getwindowgeometry "$WIN" | awk '/Geometry/ {print $2}')
  [ "$geometry" = "1024x768" ] || { echo "  window is $geometry, not 1024x768"; return 1; }
}

running() { kill -0 "$APP" 2>/dev/null; }

# The screen's pixels, as a signature.
screen_now() { import -window root png:- 2>/dev/null | convert png:- -format '%#' info:; }
# goes_on_after_moves: the screen changes twice after the moves, so that the
# animation has read the moves with a frame since and drawn another after it,
# and the program still runs.
changed_from() { SCREEN=$(screen_now) && [ "$SCREEN" != "$1" ]; }
goes_on_after_moves() {
  local n
  SCREEN=$(screen_now)
  for n in 1 2; do
    poll 30 changed_from "$SCREEN" || { echo "  no frame drawn after the moves"; return 1; }
  done
  running || { echo "  the program ended"; return 1; }
}
ended_ok() {
  ends_within "$APP" 30 || { echo "  still running after 30 s"; return 1; }
  [ "$ENDED_STATUS" -eq 0 ] || { echo "  status $ENDED_STATUS"; return 1; }
}

fresh_config
start_xvfb 1024x768x24 || exit 1

for args in "/p 123" "/a" "s" "-root" "/P" "x"; do
  # shellcheck disable=SC2086
  check "'$args' ends at once without a window" ends_at_once $args
done

check "'/S' shows a full-screen window" animation_window "/S"
xdotool mousemove 100 100 mousemove 400 300
check "moving the mouse does not stop the animation" goes_on_after_moves
xdotool key space
check "a key press ends the animation with status 0" ended_ok

check "' /s ' shows a full-screen window" animation_window " /s "
xdotool mousemove 500 400 click 1
check "a click ends the animation with status 0" ended_ok

stop_xvfb
# no_display ARGS...: prints one line and exits 1 (or 0 for the switches that end at once).
no_display() {
  local expected=$1; shift
  local out status
  out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM timeout 60 "$TOVRIK" "$@" 2>&1)
  status=$?
  [ "$status" -eq "$expected" ] || { echo "  status $status for '$*'"; return 1; }
  if [ "$expected" -eq 1 ]; then
    [ "$(printf '%s\n' "$out" | wc -l)" -eq 1 ] && [[ $out == *"no display"* ]] ||
      { echo "  output: $out"; return 1; }
  fi
}
check "without a display '/p 123' ends with status 0" no_display 0 /p 123
check "without a display '/s' says so and exits 1" no_display 1 /s
check "without a display the dialog says so and exits 1" no_display 1
check "with an unreachable display '/s' says so and exits 1" \
  bash -c "out=\$(DISPLAY=:65000 timeout 60 '$TOVRIK' /s 2>&1); s=\$?; [ \$s -eq 1 ] && [ \$(printf '%s\n' \"\$out\" | wc -l) -eq 1 ]"
finish
