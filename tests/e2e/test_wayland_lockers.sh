#!/usr/bin/env bash
# The saver on headless sway with a keyboard on its seat, and swaylock: a
# saver started while swaylock holds the screen ends at once with status 0,
# and one running when swaylock takes the screen ends likewise; unlocked, the
# user meets the desktop (sway's background alone), not the saver. Unlike a
# lock screen, a full-screen window that takes the screen and the focus
# leaves the saver running, full screen again once the window has gone; and
# one key ends the saver while it has the focus. The saver's settings draw a
# frame of coloured bands along each edge, so that any picture of it shows.
# Screenshots after each unlock are kept in TOVRIK_WL_SHOTS, where set.
set -u
TOVRIK=$1
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/wayland_lib.sh"
. "$(dirname "$0")/wl_lock_lib.sh"
wl_init "$TOVRIK" || exit 1
wl_start_sway 1 "output HEADLESS-1 mode 640x480 position 0 0 scale 1" || exit 1
OUT=HEADLESS-1
shots=$WL_WORK/shots
check "the seat has a keyboard" wl_start_keyboard
[ "$FAILURES" -eq 0 ] || { finish; exit 1; }
XDG_CONFIG_HOME=$WL_WORK/framed framed_settings
wl_fresh_settings "$WL_WORK/framed/tovrik/tovrik.ini"
LOCK_COLOUR='#ff0000'
APP=

keep_shot() { # keep_shot FILE NAME
  [ -z "${TOVRIK_WL_SHOTS:-}" ] || { mkdir -p "$TOVRIK_WL_SHOTS" && cp "$1" "$TOVRIK_WL_SHOTS/$2.png"; }
}

# ended_with STATUS: the saver ends within 60 s with that exit status.
ended_with() {
  wait_gone "$APP" 60 || { echo "  still running"; return 1; }
  { wait "$APP"; } 2>/dev/null
  local status=$?
  wl_stop "$APP"
  APP=
  [ "$status" -eq "$1" ] || { echo "  status $status"; sed 's/^/  | /' "$WL_WORK/app.log" | tail -n 5; return 1; }
}
running() { kill -0 "$APP" 2>/dev/null || { echo "  the saver ended"; return 1; }; }

# the_saver_shows: within 60 s a screenshot of the output shows the saver's
# frame: along each edge a band with no black pixel (the saver's bands are
# never black) and none of sway's background. SAVER_SHOT is that one.
SAVER_SHOT=$shots/saver.png
framed() {
  local band part=$shots/band.png
  wl_shot "$OUT" "$SAVER_SHOT" || return 1
  for band in 640x3+0+0 640x3+0+477 3x480+0+0 3x480+637+0; do
    convert "$SAVER_SHOT" -crop "$band" +repage "$part" || return 1
    [ "$(convert "$part" -alpha off -fill white +opaque black -format '%[fx:minima]' info:)" != 0 ] &&
      ! wl_has_colour "$part" "$WL_BACKGROUND" || return 1
  done
}
the_saver_shows() { wl_poll 60 framed || { echo "  the saver's frame does not show"; return 1; }; }
# the_desktop_shows NAME: within 60 s the output shows sway's background
# alone, none of the saver's picture (its bands, its circles) nor the lock
# screen's colour; the screenshot is kept under NAME.
the_desktop_shows() {
  local shot=$shots/$1.png
  desktop_only() { wl_shot "$OUT" "$shot" && wl_only_colour "$shot" "$WL_BACKGROUND"; }
  wl_poll 60 desktop_only || { echo "  the output does not show the desktop alone"; keep_shot "$shot" "$1"; return 1; }
  keep_shot "$shot" "$1"
}
# no_saver_view: sway holds no window of the saver's any more.
no_saver_view() {
  ! wl_msg -t get_tree -r | jq -e --argjson pid "$1" '.. | objects | select(.pid? == $pid)' >/dev/null
}
saver_focused() { wl_poll 60 wl_focused "$APP" || { echo "  the saver has not the focus"; return 1; }; }

# --- (a) Locked first, then the saver -----------------------------------------
check "swaylock locks the session and shows on the output" wl_start_lock LOCK "$LOCK_COLOUR"
wl_spawn APP "$WL_WORK/app.log" tovrik /s
saver=$APP
check "a saver started under the lock ends with status 0" ended_with 0
check "it leaves no window behind" no_saver_view "$saver"
check "the lock screen still shows" wl_poll 30 wl_only_colour "$shots/lock.png" "$LOCK_COLOUR"
check "unlocked, swaylock ends" wl_unlock "$LOCK"
check "the desktop shows after the unlock, not the saver" the_desktop_shows locked-first-unlocked

# --- (b) The saver first, then the lock ---------------------------------------
wl_spawn APP "$WL_WORK/app.log" tovrik /s
saver=$APP
check "the saver shows its picture" the_saver_shows
keep_shot "$SAVER_SHOT" saver-before-lock
check "and has the focus" saver_focused
check "swaylock locks the session over the running saver" wl_start_lock LOCK "$LOCK_COLOUR"
check "the saver ends with status 0 once the lock took the screen" ended_with 0
check "it leaves no window behind" no_saver_view "$saver"
check "unlocked, swaylock ends" wl_unlock "$LOCK"
check "the desktop shows after the unlock, not the saver" the_desktop_shows saver-first-unlocked

# --- Another client's full-screen window is no lock ---------------------------
# foot full screen takes the output and the focus from the saver; the saver
# answers the focus leaving after one roundtrip with the compositor, which
# sway answers at once: it would have ended well within the 3 s it is
# watched once sway shows foot focused and full screen.
wl_spawn APP "$WL_WORK/app.log" tovrik /s
check "the saver shows its picture again" the_saver_shows
check "and has the focus" saver_focused
wl_spawn FOOT "$WL_WORK/foot.log" foot --fullscreen sleep 600
foot_on_top() {
  wl_msg -t get_tree -r | jq -e --argjson pid "$FOOT" \
    '[.. | objects | select(.pid? == $pid and .focused == true and .fullscreen_mode == 1)] | length > 0' >/dev/null
}
check "a full-screen window takes the output and the focus" ready_or_log "$FOOT" "$WL_WORK/foot.log" foot_on_top
check "the saver runs on under it" wl_holds_for 3 running
wl_stop "$FOOT"
saver_full_screen() {
  wl_msg -t get_tree -r | jq -e --argjson pid "$APP" \
    '[.. | objects | select(.pid? == $pid and .fullscreen_mode == 1)] | length > 0' >/dev/null
}
check "once the window has gone, the saver is full screen again" wl_poll 60 saver_full_screen
check "and shows its picture" the_saver_shows
check "with the focus" saver_focused

# --- One key --------------------------------------------------------------------
check "one key is sent" wl_key
check "one key ends the saver that has the focus, with status 0" ended_with 0
check "the desktop shows after it" the_desktop_shows after-key
finish
