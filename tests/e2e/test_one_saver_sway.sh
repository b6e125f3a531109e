#!/usr/bin/env bash
# One saver on a Wayland display at a time, on headless sway (run as the
# tests' unprivileged user, since sway refuses root): with "tovrik /s"
# covering the output, a second one for the same compositor (named by its
# socket's name or its whole path) ends at once with status 0, and the first
# runs on and still shows; once the first has ended, a new one shows. The
# settings draw the frame of coloured bands along the picture's edges.
set -u
TOVRIK=$1
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/wayland_lib.sh"
wl_init "$TOVRIK" || exit 1
wl_start_sway 1 "output HEADLESS-1 mode 1024x768 position 0 0 scale 1" || exit 1
fresh_config
framed_settings
wl_fresh_settings "$XDG_CONFIG_HOME/tovrik/tovrik.ini"
shots=$WL_WORK/shots
FIRST=

# The four edges of the output, where the frame lies.
EDGES=(1024x3+0+0 1024x3+0+765 3x768+0+0 3x768+1021+0)
# shows_saver: within 60 s a screenshot is mostly black (sway's background is
# grey) with the frame along every edge; the last one is SHOT.
saver_shot() {
  SHOT=$shots/saver-$RANDOM.png
  wl_shot HEADLESS-1 "$SHOT" &&
    awk -v s="$(wl_black_share "$SHOT")" 'BEGIN { exit !(s > 0.5) }' &&
    picture_lit "$SHOT" "${EDGES[@]}"
}
shows_saver() { wl_poll 60 saver_shot || { echo "  the saver does not show"; return 1; }; }

start_first() {
  wl_spawn FIRST "$WL_WORK/first.log" tovrik /s
  shows_saver || { sed 's/^/  | /' "$WL_WORK/first.log" | tail -n 5; return 1; }
}

# second_ends [NAME=VALUE...]: a second saver, with that environment, ends by
# itself with status 0 within 60 s; the first runs on and still shows.
second_ends() {
  local second status
  wl_spawn second "$WL_WORK/second.log" "$@" tovrik /s
  wl_poll 60 eval '! process_alive '"$second" || { echo "  the second saver runs on"; wl_stop "$second"; return 1; }
  { wait "$second"; } 2>/dev/null
  status=$?
  wl_stop "$second"
  [ "$status" -eq 0 ] ||
    { echo "  the second saver ended with $status"; sed 's/^/  | /' "$WL_WORK/second.log" | tail -n 5; return 1; }
  process_alive "$FIRST" || { echo "  the first saver ended too"; return 1; }
  shows_saver
}

check "the first saver covers the output" start_first
check "a second saver for the compositor ends at once with status 0; the first still shows" second_ends
check "a second saver naming the compositor's socket by its path ends; the first still shows" \
  second_ends WAYLAND_DISPLAY="$WL_WORK/run/$WAYLAND_DISPLAY"
[ -z "${TOVRIK_SHOTS:-}" ] || cp "$SHOT" "$TOVRIK_SHOTS/one-saver-sway.png"
wl_stop "$FIRST"
FIRST=
check "once the first saver has ended, a new one shows" start_first
wl_stop "$FIRST"
finish
