#!/usr/bin/env bash
# tovrik-idle under headless sway, whose idle time it reads through the idle
# protocol sway offers: it starts the saver after the delay (not before) and
# again after a key ended it; a window held awake by an idle inhibitor keeps
# it off until the inhibitor goes; a second launcher for the same compositor
# is refused, however WAYLAND_DISPLAY names it, and so is one whose lock
# has no place or is a link; SIGTERM ends the launcher and
# its saver; and the compositor going away ends it with status 1 and one line.
set -u
TOVRIK=$1
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/wayland_lib.sh"
. "$(dirname "$0")/idle_lib.sh"
wl_init "$TOVRIK" || exit 1
# The launcher runs the saver beside it, as the session's user.
cp "$TOVRIK_IDLE" "$WL_WORK/bin/tovrik-idle"
chmod 755 "$WL_WORK/bin/tovrik-idle"
wl_start_sway 1 "output HEADLESS-1 mode 800x600 position 0 0 scale 1" || exit 1
wl_fresh_settings
DELAY=2
shots=$WL_WORK/shots

# start_launcher [NAME=VALUE...]: tovrik-idle --delay DELAY as the session's
# user (with TOVRIK_DEBUG=1 unless the arguments say otherwise) in a process
# group of its own; its id in IDLE_PID, its output in IDLE_LOG.
start_launcher() {
  IDLE_LOG=$WL_WORK/idle-$RANDOM$RANDOM.log
  wl_spawn IDLE_PID "$IDLE_LOG" TOVRIK_DEBUG=1 "$@" tovrik-idle --delay "$DELAY"
}
stop_launcher() {
  wl_stop "${IDLE_PID:-}"
  IDLE_PID=
}
logged() { grep -qF -- "$1" "$IDLE_LOG"; }
launcher_runs() { process_alive "$IDLE_PID" || { echo "  the launcher ended:"; show_idle_log; return 1; }; }

# started_ticks PID: when the process started, in clock ticks since boot.
started_ticks() { awk '{ sub(/.*\) /, ""); print $20 }' "/proc/$1/stat" 2>/dev/null; }
# started_after_delay: the saver started at least the delay after the
# launcher did.
started_after_delay() {
  local launcher saver
  launcher=$(started_ticks "$IDLE_PID") saver=$(started_ticks "${SAVER_PID:-0}")
  [ -n "$launcher" ] && [ -n "$saver" ] &&
    [ $((saver - launcher)) -ge $((DELAY * $(getconf CLK_TCK))) ] ||
    { echo "  started ${launcher:-?} and ${saver:-?} ticks after boot"; return 1; }
}

# shows_saver: within 15 s a screenshot of the output is mostly black with
# lit pixels on it, as the saver shows it (sway's own background is grey).
shows_saver() {
  local shot=$shots/saver.png i
  for i in $(seq 15); do
    if wl_shot HEADLESS-1 "$shot" && awk -v s="$(wl_black_share "$shot")" 'BEGIN { exit !(s > 0.5) }' &&
      [ "$(convert "$shot" -colorspace gray -format '%[fx:maxima]' info:)" != 0 ]; then
      return 0
    fi
    sleep 1
  done
  echo "  the output does not show the saver"
  return 1
}

# other_saver PID: a saver other than PID runs; its id in SAVER_PID.
other_saver() {
  local pid
  pid=$(idle_saver) && [ "$pid" != "$1" ] && SAVER_PID=$pid
}

# lock_not_inherited: the saver holds no descriptor of the launcher's lock file.
lock_not_inherited() {
  local held
  held=$(ls -l "/proc/$SAVER_PID/fd" 2>/dev/null | grep -F 'tovrik-idle-')
  [ -z "$held" ] || { echo "  the saver holds: $held"; return 1; }
}

# --- Idle, a key, idle again ---------------------------------------------------
start_launcher
check "it reads the idle time from org_kde_kwin_idle" poll 10 logged "tovrik-idle: idle time from org_kde_kwin_idle"
check "after the delay it starts the saver" wait_saver 20
check "not before the delay" started_after_delay
check "the saver shows on the output" shows_saver
check "the saver holds no descriptor of the lock file" lock_not_inherited
first=${SAVER_PID:-}
wl_as wtype -s 800 x
check "a key ends the saver" wait_gone "${first:-0}" 10
check "the launcher goes on" launcher_runs
check "after the next delay it starts the saver again" poll 20 other_saver "${first:-none}"
check "the saver shows again" shows_saver

# --- Launchers refused ------------------------------------------------------------
# A second launcher for the same compositor, however WAYLAND_DISPLAY names it
# (its socket's name, its path); one with no runtime folder for the lock; and
# one whose lock file is a link someone put there (the compositor reached
# through a link named "linked", whose lock file links to a file of the user's).
run=$WL_WORK/run
mkdir -p "$WL_WORK/links"
ln -s "$run/$WAYLAND_DISPLAY" "$WL_WORK/links/linked"
ln -s "$WL_WORK/home/lock-target" "$run/tovrik-idle-linked.lock"
chown -h "$WL_USER:" "$run/tovrik-idle-linked.lock"
refusals=(
  # environment                                        | the one line
  "WAYLAND_DISPLAY=$WAYLAND_DISPLAY                     | tovrik-idle already runs for the Wayland compositor $WAYLAND_DISPLAY"
  "WAYLAND_DISPLAY=$run/$WAYLAND_DISPLAY                | tovrik-idle already runs for the Wayland compositor $run/$WAYLAND_DISPLAY"
  "XDG_RUNTIME_DIR= WAYLAND_DISPLAY=$run/$WAYLAND_DISPLAY | XDG_RUNTIME_DIR names no folder for the lock that keeps to one tovrik-idle per Wayland compositor"
  "WAYLAND_DISPLAY=$WL_WORK/links/linked                | the lock file $run/tovrik-idle-linked.lock could not be opened: Too many levels of symbolic links"
)
for row in "${refusals[@]}"; do
  env=$(echo "${row%%|*}" | xargs) line=$(echo "${row#*|}" | sed 's/^ *//')
  out=$WL_WORK/refused-$RANDOM.log
  # shellcheck disable=SC2086
  wl_spawn refused "$out" $env tovrik-idle --delay "$DELAY"
  if wait_gone "$refused" 10; then
    { wait "$refused"; } 2>/dev/null
    status=$?
  else
    status=running
  fi
  wl_stop "$refused"
  check "$env: the launcher is refused (status $status)" test "$status" = 1
  check "$env: with one line saying why" test "$(cat "$out")" = "tovrik-idle: $line"
done
check "no lock file was made through the link" test ! -e "$WL_WORK/home/lock-target"
check "the first launcher goes on" launcher_runs

# --- SIGTERM -------------------------------------------------------------------------
saver=$(idle_saver || true)
check "a saver runs before SIGTERM" test -n "$saver"
kill -TERM "$IDLE_PID"
check "SIGTERM ends the launcher" wait_gone "$IDLE_PID" 10
check "and the saver" wait_gone "${saver:-0}" 10
stop_launcher

# --- An idle inhibitor on a visible window ------------------------------------------
APP_ID=tovrik-idle-film
wl_spawn FOOT "$WL_WORK/foot.log" foot --app-id="$APP_ID" sleep 600
foot_view() { wl_msg -t get_tree -r | jq -e --arg id "$APP_ID" '.. | objects | select(.app_id? == $id)'; }
foot_shown() { foot_view >/dev/null; }
check "a window with an idle inhibitor shows" poll 20 foot_shown
wl_msg "[app_id=$APP_ID] inhibit_idle open" >/dev/null
inhibited() { foot_view | jq -e '.inhibit_idle == true and .idle_inhibitors.user == "open"' >/dev/null; }
check "sway holds the window's inhibitor active" poll 10 inhibited
start_launcher
check "the launcher starts" poll 10 logged "idle time from org_kde_kwin_idle"
held_off() { launcher_runs && no_saver_runs; }
check "no saver starts while the inhibitor holds (three delays)" holds_for $((3 * DELAY + 1)) held_off
check "the inhibitor is still active" inhibited
wl_msg "[app_id=$APP_ID] inhibit_idle none" >/dev/null
check "once it is gone, the saver starts" wait_saver 20
check "and shows over the window" shows_saver
stop_launcher
wl_stop "$FOOT"

# --- The compositor going away -----------------------------------------------------
start_launcher TOVRIK_DEBUG=0
check "a saver runs before sway ends" wait_saver 20
saver=${SAVER_PID:-}
kill -TERM "$SWAY"
status=
if wait_gone "$IDLE_PID" 15; then
  { wait "$IDLE_PID"; } 2>/dev/null
  status=$?
fi
check "with sway gone the launcher ends with status 1 (${status:-still running})" test "$status" = 1
own_lines() { grep '^tovrik-idle' "$IDLE_LOG"; }
check "and prints one line, that the connection was lost" \
  test "$(own_lines)" = "tovrik-idle: the connection to the Wayland compositor was lost"
[ "$(own_lines | wc -l)" -eq 1 ] || show_idle_log
check "the saver ends too" wait_gone "${saver:-0}" 10
stop_launcher
finish
