#!/usr/bin/env bash
# tovrik-idle's screen-saver service under headless sway, with a session bus
# of the session's user: SetActive(true) starts the saver at once and it
# covers the output, GetActive tells it, SetActive(false) ends it, and
# `tovrik-idle --activate`/`--deactivate` do the same; a saver started by hand
# (`tovrik /s`) is the running saver: no second one starts while it runs, and
# after it ends the launcher's own comes only once the delay has passed from
# that end.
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
shots=/tmp/shots-api
mkdir -p "$shots" 2>/dev/null || shots=$WL_WORK/shots
BUS=unix:path=$WL_WORK/run/bus
wl_spawn BUS_PID "$WL_WORK/bus.log" dbus-daemon --session --nofork --nopidfile --address="$BUS"
# The launcher is started once the bus answers: one started before would run
# without a bus, and so without the service these checks call.
bus_answers() {
  wl_as DBUS_SESSION_BUS_ADDRESS="$BUS" gdbus call --session --dest org.freedesktop.DBus \
    --object-path /org/freedesktop/DBus --method org.freedesktop.DBus.GetId >/dev/null 2>&1
}
wl_poll 60 bus_answers || { echo "the session bus did not start"; cat "$WL_WORK/bus.log"; exit 1; }
readonly OWN=org.tovriki.tovrik.Idle OWN_PATH=/org/tovriki/tovrik/Idle SS=org.freedesktop.ScreenSaver

# ss METHOD ARGUMENTS...: a call of the launcher's service as the session's
# user, its answer in ANSWER.
ss() {
  ANSWER=$(wl_as DBUS_SESSION_BUS_ADDRESS="$BUS" gdbus call --session --dest "$OWN" --object-path "$OWN_PATH" \
    --method "$SS.$1" "${@:2}" 2>&1)
}
answer_is() { ss "$1" "${@:3}" && [ "$ANSWER" = "$2" ]; }
as_user() { wl_as DBUS_SESSION_BUS_ADDRESS="$BUS" "$@"; }
# start_launcher DELAY: tovrik-idle as the session's user, once it answers.
start_launcher() {
  [ -n "${IDLE_PID:-}" ] && wl_stop "$IDLE_PID"
  IDLE_LOG=$WL_WORK/idle-$RANDOM$RANDOM.log
  wl_spawn IDLE_PID "$IDLE_LOG" TOVRIK_DEBUG=1 DBUS_SESSION_BUS_ADDRESS="$BUS" tovrik-idle --delay "$1"
  wl_poll 60 answer_is GetActive "(false,)" || { echo "  the launcher does not answer: $ANSWER"; show_idle_log; return 1; }
}
starts_told() { grep -c 'the saver starts' "$IDLE_LOG"; }
# shows_saver NAME: within 30 s a screenshot of the output is mostly black
# with lit pixels on it, as the saver shows it (the background is grey);
# kept as NAME.
shows_saver() {
  local shot=$shots/$1 i
  for i in $(seq 30); do
    if wl_shot HEADLESS-1 "$shot" && awk -v s="$(wl_black_share "$shot")" 'BEGIN { exit !(s > 0.5) }' &&
      [ "$(convert "$shot" -colorspace gray -format '%[fx:maxima]' info:)" != 0 ]; then
      return 0
    fi
    sleep 1
  done
  echo "  the output does not show the saver"
  return 1
}

check "the launcher answers on its own name" start_launcher 600

set_active_row() {
  answer_is SetActive "(true,)" true || { echo "  SetActive(true): $ANSWER"; show_idle_log; return 1; }
  SAVER_PID=$(idle_saver) || { echo "  no saver is the launcher's child"; return 1; }
  answer_is GetActive "(true,)" || { echo "  GetActive: $ANSWER"; return 1; }
  shows_saver sway-set-active.png || return 1
  answer_is SetActive "(false,)" false || { echo "  SetActive(false): $ANSWER"; return 1; }
  ! process_alive "$SAVER_PID" || { echo "  the saver outlived SetActive(false)"; return 1; }
  answer_is GetActive "(false,)" || { echo "  GetActive: $ANSWER"; return 1; }
}
check "SetActive(true) starts the saver now, SetActive(false) ends it" set_active_row

commands_row() {
  as_user tovrik-idle --activate || { echo "  --activate failed"; return 1; }
  SAVER_PID=$(idle_saver) || { echo "  no saver is the launcher's child"; return 1; }
  as_user tovrik-idle --deactivate || { echo "  --deactivate failed"; return 1; }
  ! process_alive "$SAVER_PID" || { echo "  the saver outlived --deactivate"; return 1; }
}
check "tovrik-idle --activate and --deactivate" commands_row

DELAY=5
# mark_holder: the id of the process holding the output's mark.
mark_holder() { lock_holder "$(ls "$WL_WORK/run/tovrik/"saver-wayland* 2>/dev/null | head -n 1)"; }
held_by() { [ "$(mark_holder)" = "$1" ]; }
by_hand_row() {
  local hand before ended started
  start_launcher "$DELAY" || return 1
  wl_spawn hand "$WL_WORK/hand.log" tovrik /s
  wl_poll 30 held_by "$hand" || { echo "  the saver started by hand holds no mark"; return 1; }
  wl_poll 30 answer_is GetActive "(true,)" || { echo "  GetActive: $ANSWER"; return 1; }
  before=$(starts_told)
  # No input comes: the compositor tells idle after the delay, which would
  # have the launcher start its own; over two delays none starts.
  wl_holds_for $((2 * DELAY)) no_saver_runs || { echo "  the launcher started a second saver"; return 1; }
  [ "$(starts_told)" = "$before" ] && held_by "$hand" || { echo "  the launcher started a saver"; show_idle_log; return 1; }
  shows_saver sway-by-hand.png || return 1
  ended=$(now_ticks)
  kill -TERM "$hand"
  wait_gone "$hand" 10 || { echo "  the hand-started saver did not end"; return 1; }
  wl_stop "$hand"
  wl_poll 30 answer_is GetActive "(false,)" || { echo "  GetActive: $ANSWER"; return 1; }
  # The launcher's own comes a whole delay after the end at the soonest (its
  # start time, from the kernel, tells; no look in time decides).
  wait_saver 60 || { show_idle_log; return 1; }
  started=$(started_ticks "$SAVER_PID")
  [ $((started - ended)) -ge $((DELAY * $(getconf CLK_TCK))) ] ||
    { echo "  the saver started $(((started - ended) * 1000 / $(getconf CLK_TCK))) ms after the end"; return 1; }
}
check "a saver started by hand is the running saver; the delay counts from its end" by_hand_row
finish
