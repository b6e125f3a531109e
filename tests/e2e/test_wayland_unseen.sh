#!/usr/bin/env bash
# The saver on headless sway while nobody can see it: with its output off (or,
# where this sway cannot switch a headless output off, with its workspace not
# shown, which likewise leaves it without frame callbacks) and under a lock
# screen (swaylock) on a seat without a keyboard, it sleeps: its wake-ups,
# counted by the kernel as voluntary context switches, fall from about a
# hundred a second to a few at most. Once it can be seen again it draws
# again. Each check of a sleep or a waking looks at windows of two seconds,
# up to 15 of them.
set -u
TOVRIK=$1
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/wayland_lib.sh"
wl_init "$TOVRIK" || exit 1
wl_start_sway 1 "output HEADLESS-1 mode 640x480 position 0 0 scale 1" || exit 1
shots=$WL_WORK/shots
OUT=HEADLESS-1

wakeups() { awk '$1 == "voluntary_ctxt_switches:" { print $2 }' "/proc/$1/status" 2>/dev/null; }
# wakeups_in_window PID: its wake-ups over two seconds.
wakeups_in_window() {
  local a b
  a=$(wakeups "$1")
  sleep 2
  b=$(wakeups "$1")
  echo $((b - a))
}
# A running saver wakes at each of its frames, some 200 times in the window;
# a sleeping one only for what the compositor sends.
few_wakeups() { local n; n=$(wakeups_in_window "$APP"); echo "$n" >"$shots/last-window"; [ "$n" -le 4 ]; }
many_wakeups() { local n; n=$(wakeups_in_window "$APP"); echo "$n" >"$shots/last-window"; [ "$n" -ge 40 ]; }
# within_windows COMMAND: the command (which takes a window) succeeds within 15 tries.
within_windows() {
  local i
  for i in $(seq 15); do "$@" && return 0; done
  return 1
}
sleeps() {
  within_windows few_wakeups || { echo "  still $(cat "$shots/last-window") wake-ups in two seconds"; return 1; }
}
wakes() {
  within_windows many_wakeups || { echo "  only $(cat "$shots/last-window") wake-ups in two seconds"; return 1; }
}
# The picture changes between two screenshots: the circles move.
moving_once() {
  wl_shot "$OUT" "$shots/a.png" && sleep 0.5 && wl_shot "$OUT" "$shots/b.png" &&
    ! compare -metric AE "$shots/a.png" "$shots/b.png" null: 2>/dev/null
}
draws() { wl_poll 60 moving_once || { echo "  the picture stays as it is"; return 1; }; }
running() { kill -0 "$APP" 2>/dev/null || { echo "  the saver ended"; return 1; }; }

wl_fresh_settings
wl_spawn APP "$WL_WORK/app.log" tovrik /s
check "the saver covers the output in black" wl_dark_within "$OUT" 60
check "it draws" draws
check "it wakes at its frames" wakes

# --- The output off and on ------------------------------------------------------
# (swaymsg answers once sway has carried the command out, so the output is
# off by the first look where this sway can switch it off at all)
dpms_is() { [ "$(wl_msg -t get_outputs -r | jq -r ".[] | select(.name == \"$OUT\") | .dpms")" = "$1" ]; }
wl_msg output "$OUT" dpms off >/dev/null
if poll 5 dpms_is false; then
  shown() { wl_msg output "$OUT" dpms on >/dev/null; }
else
  echo "note: this sway cannot switch a headless output off; the saver's workspace is left instead"
  wl_msg workspace 2 >/dev/null
  shown() { wl_msg workspace 1 >/dev/null; }
fi
check "with its output off, the saver sleeps" sleeps
check "and still runs" running
shown
check "with its output on again, it wakes" wakes
check "and draws again" draws

# --- A lock screen over it --------------------------------------------------------
# The headless seat has no keyboard, so the saver is told nothing of the
# keyboard's focus going to the lock screen: it sleeps under it and shows
# again once unlocked. (With a keyboard it ends: see test_wayland_lockers.sh.)
wl_spawn LOCK "$WL_WORK/lock.log" swaylock -c ff0000
red_screen() {
  wl_shot "$OUT" "$shots/lock.png" &&
    [ "$(convert "$shots/lock.png" -alpha off -fill white +opaque '#ff0000' -fill black -opaque '#ff0000' \
      -format '%[fx:maxima]' info:)" = 0 ]
}
locked() { wl_poll 60 red_screen || { echo "  the lock screen does not show"; sed 's/^/  | /' "$WL_WORK/lock.log" | tail -n 5; return 1; }; }
check "swaylock's lock screen shows over the saver, all of it its colour" locked
check "under the lock screen, the saver sleeps" sleeps
check "and still runs" running
# Unlocked as by the user: swaylock unlocks at SIGUSR1 and ends. (A locker
# that only dies leaves the session locked, as the protocol has it.)
kill -USR1 "$LOCK"
unlocked() { wait_gone "$LOCK" 30; }
check "swaylock unlocks and ends" unlocked
wl_stop "$LOCK"
check "with the lock screen gone, it wakes" wakes
check "and draws again" draws
kill -TERM "$APP"
ended() { wait_gone "$APP" 30; }
check "SIGTERM still ends it" ended
wl_stop "$APP"
finish
