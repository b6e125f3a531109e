#!/usr/bin/env bash
# The README's recipe for plain X11 with xautolock, run as it is written:
#   tovrik-idle --delay 300 &
#   xautolock -time 10 -locker 'i3lock -n' &
# with the times shortened: the saver's delay to seconds, xautolock's time to
# one minute, the least it takes. After the delay tovrik-idle starts the
# saver, which shows over the desktop; a key ends it; when nobody comes back,
# xautolock starts i3lock at its time, the saver ends and i3lock's screen
# alone shows; once unlocked, the desktop shows and no saver runs. xautolock
# is not in every release: the test is skipped where it is missing.
set -u
TOVRIK=$1
here=$(dirname "$0")
. "$here/lib.sh"
. "$here/idle_lib.sh"
. "$here/recipe_lib.sh"
: "${TOVRIK_IDLE:?the tovrik-idle program}"
command -v xautolock >/dev/null || { echo "skipped: xautolock is not installed (not in this release)"; exit "$RECIPE_SKIP"; }
# The recipe's 300 seconds, shortened. After a key no saver comes for this
# long, in which the desktop is looked for: a generous bound for a screenshot
# of Xvfb.
DELAY=10
# The recipe's 10 minutes, shortened to xautolock's least.
LOCK_MINUTES=1
IDLE_PID='' AUTOLOCK=''
trap 'end_process "$IDLE_PID" "$AUTOLOCK" "${BUS_PID:-}"; e2e_cleanup' EXIT

fresh_config
framed_settings
start_xvfb || exit 1
recipe_bin "$TOVRIK" "$TOVRIK_IDLE"
recipe_x_desktop
start_session_bus || exit 1

# The user comes back: a key (or the pointer), into whatever holds the input.
input_at=
key() {
  input_at=$(now_ticks)
  xdotool key --delay 100 "$@"
}
input_at=$(now_ticks)
xdotool mousemove 500 400

# The recipe's two lines.
IDLE_LOG=$E2E_TMP/tovrik-idle.log
AUTOLOCK_LOG=$E2E_TMP/xautolock.log
tovrik-idle --delay "$DELAY" 2>"$IDLE_LOG" &
IDLE_PID=$!
xautolock -time "$LOCK_MINUTES" -locker 'i3lock -n' >"$AUTOLOCK_LOG" 2>&1 &
AUTOLOCK=$!

runs() { # runs PID LOG NAME
  process_alive "$1" || { echo "  $3 ended:"; sed 's/^/    | /' "$2"; return 1; }
}
both_run() { runs "$IDLE_PID" "$IDLE_LOG" tovrik-idle && runs "$AUTOLOCK" "$AUTOLOCK_LOG" xautolock; }
saver_found() { SAVER=$(recipe_find "$IDLE_PID" "$RECIPE_BIN/tovrik" | head -n 1) && [ -n "$SAVER" ]; }
# saver_comes: within 60 s tovrik-idle runs the saver, not before the delay
# since the last input, and it shows.
saver_comes() {
  poll 60 saver_found || { echo "  no saver below tovrik-idle"; both_run; return 1; }
  recipe_started_after "$SAVER" "$input_at" "$DELAY" && recipe_x_saver_shows
}
no_saver() { recipe_none "$IDLE_PID" "$RECIPE_BIN/tovrik" || { echo "  a saver runs"; return 1; }; }
i3lock_found() { LOCKER=$(recipe_find "$AUTOLOCK" /usr/bin/i3lock | head -n 1) && [ -n "$LOCKER" ]; }
# locker_comes: xautolock starts i3lock, not before its time since the last
# input (one minute and a little, bounded by 60 s more).
locker_comes() {
  poll $((LOCK_MINUTES * 60 + 60)) i3lock_found || { echo "  no i3lock below xautolock"; both_run; return 1; }
  # xautolock keeps its own time, in steps of about a second of its own
  # timer, not the X server's count since the input: by the kernel's clock
  # its minute has been seen to end a fraction of a second early. Five
  # seconds early is still the lock's time, far from the saver's.
  recipe_started_after "$LOCKER" "$input_at" $((LOCK_MINUTES * 60)) 5
}
# unlock: the user types (into i3lock), and the locker ends, as at the right
# password.
unlock() {
  key p a s s
  kill -TERM "$LOCKER"
  wait_gone "$LOCKER" 30
}

# --- The delay, then a key -----------------------------------------------------------
SAVER=
check "after the delay tovrik-idle starts the saver, which shows" saver_comes
recipe_keep_shot "$RECIPE_SHOT" xautolock-saver
first=$SAVER
key x
check "a key ends the saver" wait_gone "${first:-0}" 30
check "the desktop shows" recipe_x_desktop_shows
check "tovrik-idle and xautolock go on" both_run

# --- xautolock's time: the locker ------------------------------------------------------
SAVER=
check "after the delay the saver comes again" saver_comes
second=$SAVER
LOCKER=
check "at its time xautolock starts i3lock" locker_comes
check "the saver ends" wait_gone "${second:-0}" 30
check "i3lock's screen alone shows" recipe_x_i3lock_shows
recipe_keep_shot "$RECIPE_SHOT" xautolock-locked
# (tovrik-idle counts the same idle period on: a saver started again over
# the locker would come within a delay of the last one's end)
check "no saver comes over the locker" holds_for $((DELAY + 2)) no_saver
check "the user types and i3lock ends" unlock
check "the desktop shows after the unlock" recipe_x_desktop_shows
recipe_keep_shot "$RECIPE_SHOT" xautolock-unlocked
check "and no saver runs" no_saver
check "tovrik-idle and xautolock go on after the unlock" both_run
finish
