#!/usr/bin/env bash
# The README's recipes for sway, run as they are written, each line through
# sway's own `exec` on headless sway as the session's user, the times
# shortened. The saver and the lock:
#   exec tovrik-idle --delay 300
#   exec swayidle -w timeout 600 'swaylock -f' before-sleep 'swaylock -f'
# after the delay the saver shows over the background; a key ends it; when
# nobody comes back, swayidle starts swaylock at its time, the saver ends and
# swaylock's screen alone shows; once unlocked (swaylock's SIGUSR1, its own
# unlock, after the user has typed) the background shows and no saver runs.
# swayidle alone:
#   exec swayidle -w timeout 300 'tovrik /s'
# after the timeout the saver shows, and a key ends it.
# sway runs as a child subreaper, so that what its `exec` starts (through a
# parent that ends at once) and what swaylock -f leaves running stay below it,
# found by their ids.
set -u
TOVRIK=$1
here=$(dirname "$0")
. "$here/lib.sh"
. "$here/wayland_lib.sh"
. "$here/wl_lock_lib.sh"
. "$here/recipe_lib.sh"
: "${TOVRIK_IDLE:?the tovrik-idle program}"
# The recipes' 300 seconds, shortened. After a key no saver comes for this
# long, in which the background is looked for: a generous bound for a
# screenshot of the headless output.
DELAY=10
# The recipe's 600 seconds, shortened: twice the delay, as there.
LOCK=$((2 * DELAY))
OUTPUT=HEADLESS-1
wl_init "$TOVRIK" || exit 1
SWAY=
trap 'end_process "$SWAY"; wl_cleanup' EXIT
cp "$TOVRIK_IDLE" "$WL_WORK/bin/tovrik-idle"
cp "$here/recipe_reaper.py" "$WL_WORK/bin/recipe_reaper.py"
printf '#!/bin/sh\nexec /usr/bin/python3 %q /usr/bin/sway "$@"\n' "$WL_WORK/bin/recipe_reaper.py" >"$WL_WORK/bin/sway"
chmod 755 "$WL_WORK/bin/tovrik-idle" "$WL_WORK/bin/recipe_reaper.py" "$WL_WORK/bin/sway"
fresh_config
framed_settings
wl_fresh_settings "$XDG_CONFIG_HOME/tovrik/tovrik.ini"
wl_start_sway 1 "output $OUTPUT mode 800x600 position 0 0 scale 1" || exit 1
# A keyboard on the seat for the whole test, as a user's seat has one.
check "the seat has a keyboard" wl_start_keyboard
[ "$FAILURES" -eq 0 ] || { finish; exit 1; }
BACKGROUND_RGB=$(convert xc:"$WL_BACKGROUND" -depth 8 -format '%[fx:int(255*r)],%[fx:int(255*g)],%[fx:int(255*b)]' info:)
shot() { wl_shot "$OUTPUT" "$1"; }

# below COPY: the ids of the processes below sway that run the program file.
below() { recipe_find "$SWAY" "$1"; }
found() { # found VAR COPY: one such process runs; its id in VAR.
  local pid
  pid=$(below "$2" | head -n 1) && [ -n "$pid" ] && printf -v "$1" '%s' "$pid"
}
saver_copy=$WL_WORK/bin/tovrik
no_saver() { ! below "$saver_copy" >/dev/null || { echo "  a saver runs: $(below "$saver_copy")"; return 1; }; }
# The user comes back: COUNT keys (one unless given) on the seat's keyboard,
# into whatever holds its focus.
input_at=
key() {
  input_at=$(now_ticks)
  for _ in $(seq "${1:-1}"); do wl_key || return 1; done
}

# shows_only R,G,B: a fresh screenshot has that colour alone; it is SHOT.
# Where the background is looked for (no saver runs), each look first presses
# a key: the seat stays active while the looks go on, so that the next saver,
# due a whole delay after the last input, cannot come between them however
# slowly they are taken.
only() {
  [ "$1" = "$BACKGROUND_RGB" ] && { wl_key || return 1; }
  SHOT=$WL_WORK/shots/only-$RANDOM$RANDOM.png
  shot "$SHOT" && [ "$(recipe_colours "$SHOT")" = "$1" ]
}
background_shows() {
  wl_poll 30 only "$BACKGROUND_RGB" && return 0
  echo "  the output does not show the background alone: $(recipe_colours "$SHOT" | head -n 5 | tr '\n' ' ')"
  return 1
}
# swaylock_shows: the output is of one colour, swaylock's (whatever colour
# the release draws by default), neither the background's nor black.
swaylock_only() {
  local colours
  SHOT=$WL_WORK/shots/lock-$RANDOM$RANDOM.png
  shot "$SHOT" && colours=$(recipe_colours "$SHOT") && [ "$(wc -l <<<"$colours")" -eq 1 ] &&
    [ "$colours" != "$BACKGROUND_RGB" ] && [ "$colours" != 0,0,0 ]
}
swaylock_shows() {
  wl_poll 30 swaylock_only && return 0
  echo "  the output does not show swaylock's screen alone: $(recipe_colours "$SHOT" | head -n 5 | tr '\n' ' ')"
  return 1
}
# saver_frame: a fresh screenshot shows the saver's frame of coloured bands
# along the output's edges and nothing of the background.
saver_frame() {
  local geometry
  SHOT=$WL_WORK/shots/saver-$RANDOM$RANDOM.png
  shot "$SHOT" || return 1
  recipe_colours "$SHOT" | grep -qxF "$BACKGROUND_RGB" && return 1
  for geometry in 800x3+0+0 800x3+0+597 3x600+0+0 3x600+797+0; do
    # (no pixel of the band is black)
    convert "$SHOT" -crop "$geometry" +repage "$SHOT.band.png" &&
      ! recipe_colours "$SHOT.band.png" | grep -qx 0,0,0 || return 1
  done
}
# saver_comes SECONDS: within 60 s a saver runs below sway, not before
# SECONDS since the last input, and it shows; its id in SAVER.
saver_comes() {
  SAVER=
  wl_poll 60 found SAVER "$saver_copy" || { echo "  no saver below sway"; return 1; }
  recipe_started_after "$SAVER" "$input_at" "$1" || return 1
  wl_poll 30 saver_frame || { echo "  the output does not show the saver's frame"; return 1; }
}
# sway_exec LINE: sway's `exec` of a configuration line, sent to the running
# sway rather than written into its configuration, so that the delays count
# from a sway already up.
sway_exec() { wl_msg "exec $1" >/dev/null; }
# end_recipe: ends what the recipe started below sway: swaylock by its own
# unlock first (a lock screen killed leaves the session locked), then
# the launcher, swayidle and any saver.
end_recipe() {
  wl_poll 30 unlocked
  # shellcheck disable=SC2046
  end_process $(below "$WL_WORK/bin/tovrik-idle") $(below /usr/bin/swayidle) $(below "$saver_copy") \
    $(below /usr/bin/swaylock)
}
runs() { process_alive "$1" || { echo "  it ended"; return 1; }; }

# --- tovrik-idle and swayidle with swaylock ------------------------------------------------
key
check "exec tovrik-idle --delay $DELAY" sway_exec "tovrik-idle --delay $DELAY"
check "exec swayidle -w timeout $LOCK 'swaylock -f' before-sleep 'swaylock -f'" \
  sway_exec "swayidle -w timeout $LOCK 'swaylock -f' before-sleep 'swaylock -f'"
IDLE='' SWAYIDLE=''
check "tovrik-idle runs below sway" wl_poll 30 found IDLE "$WL_WORK/bin/tovrik-idle"
check "swayidle runs below sway" wl_poll 30 found SWAYIDLE /usr/bin/swayidle
check "after the delay the saver starts and shows" saver_comes "$DELAY"
recipe_keep_shot "$SHOT" sway-saver
first=$SAVER
key
check "a key ends the saver" wait_gone "${first:-0}" 30
check "the background shows" background_shows
check "tovrik-idle goes on" runs "$IDLE"
check "after the delay the saver comes again" saver_comes "$DELAY"
second=$SAVER
LOCKER=
# locker_comes: swaylock runs below sway, started not before swayidle's
# timeout since the last input; LOCKER is one of its processes (with -f it
# is two for a moment: the one swayidle started, and the one it leaves
# running in the background once the lock is up).
locker_comes() {
  wl_poll 60 found LOCKER /usr/bin/swaylock || { echo "  no swaylock below sway"; return 1; }
  recipe_started_after "$LOCKER" "$input_at" "$LOCK"
}
check "at its timeout swayidle starts swaylock" locker_comes
check "the saver ends" wait_gone "${second:-0}" 30
check "swaylock's screen alone shows" swaylock_shows
recipe_keep_shot "$SHOT" sway-locked
# (tovrik-idle counts the same idle period on: a saver started again under
# the lock would come within a delay of the last one's end)
check "no saver comes while locked" wl_holds_for $((DELAY + 2)) no_saver
# unlock: the user types, and swaylock is told the password was right
# (SIGUSR1, its own unlock), each of its processes as it comes, until none is
# left.
unlocked() {
  local pid
  for pid in $(below /usr/bin/swaylock); do kill -USR1 "$pid"; done
  recipe_none "$SWAY" /usr/bin/swaylock
}
unlock() {
  key 4 && wl_poll 30 unlocked
}
check "the user types and swaylock unlocks (SIGUSR1)" unlock
check "the background shows after the unlock" background_shows
recipe_keep_shot "$SHOT" sway-unlocked
check "and no saver runs" no_saver
both_run() { runs "$IDLE" && runs "$SWAYIDLE"; }
check "tovrik-idle and swayidle go on" both_run
end_recipe

# --- swayidle alone ---------------------------------------------------------------------
key
check "exec swayidle -w timeout $DELAY 'tovrik /s'" sway_exec "swayidle -w timeout $DELAY 'tovrik /s'"
SWAYIDLE=
check "swayidle runs below sway" wl_poll 30 found SWAYIDLE /usr/bin/swayidle
check "after the timeout the saver starts and shows" saver_comes "$DELAY"
recipe_keep_shot "$SHOT" swayidle-saver
first=$SAVER
key
check "a key ends the saver" wait_gone "${first:-0}" 30
check "the background shows" background_shows
recipe_keep_shot "$SHOT" swayidle-ended
check "and no saver runs" no_saver
check "swayidle goes on" runs "$SWAYIDLE"
end_recipe
finish
