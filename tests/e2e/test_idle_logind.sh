#!/usr/bin/env bash
# tovrik-idle with logind on a system bus of the test's own: an idle inhibitor
# taken with systemd-inhibit holds the saver off until it ends, one for sleep
# does not; a session whose LockedHint is true holds it off too. The real
# systemd-logind runs in a mount namespace of its own with a fresh /run, so that
# the files it writes there stay out of the machine's; where no namespace can
# be made, a stand-in on the same bus tells the blocked operations instead. The
# locked session, which needs a login this test cannot make, always comes from
# the stand-in. Input comes from xdotool on Xvfb.
set -u
here=$(dirname "$0")
. "$here/lib.sh"
. "$here/idle_lib.sh"
DELAY=2
KIDS=()
trap 'end_process "${KIDS[@]}"; stop_idle; end_process "${SYSTEM_BUS_PID:-}" "${BUS_PID:-}"; e2e_cleanup' EXIT

fresh_config  # the savers read the test's settings folder, never the user's
start_xvfb || exit 1
start_session_bus || exit 1
check "a system bus runs" start_system_bus

login1_owned() {
  [ "$(gdbus call --system --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
    --method org.freedesktop.DBus.NameHasOwner org.freedesktop.login1 2>/dev/null)" = "(true,)" ]
}
# stand_in BLOCKED LOCKED: logind's stand-in, ready, its id in STAND_IN.
stand_in() {
  local log=$E2E_TMP/login1.$RANDOM.log
  /usr/bin/python3 "$here/idle_bus_peer.py" login1 "$1" "$2" >"$log" 2>&1 &
  STAND_IN=$!
  KIDS+=("$STAND_IN")
  poll 30 grep -q '^ready' "$log" || { sed 's/^/    | /' "$log"; return 1; }
}
if unshare --mount true 2>/dev/null; then
  unshare --mount sh -c 'mount -t tmpfs tmpfs /run && mkdir /run/systemd && exec /lib/systemd/systemd-logind' \
    >"$E2E_TMP/logind.log" 2>&1 &
  LOGIND=$!
  KIDS+=("$LOGIND")
  logind_up() { poll 30 login1_owned || { sed 's/^/    | /' "$E2E_TMP/logind.log"; return 1; }; }
  check "systemd-logind runs on it" logind_up
else
  echo "note: no mount namespace can be made here; a stand-in for logind tells what is blocked"
  LOGIND=
fi

start_idle --delay "$DELAY"
check "the saver starts after the delay" wait_saver 30

held_count() { grep -c "held off by $1" "$IDLE_LOG"; }
held_again() { [ "$(held_count "$1")" -gt "$2" ]; }
# held_until_ended PID WHY COUNT: the process holds the saver off, told as WHY
# once more than the COUNT times before, over two delays; once it is ended the
# saver comes. The hold is told when the idle period ends, at the moment the
# saver would start: one started despite it is forked then and seen within
# the two delays.
held_until_ended() {
  local before=$3
  poll 30 held_again "$2" "$before" || { echo "  not held off by $2"; show_idle_log; return 1; }
  holds_for $((2 * DELAY)) no_saver_runs || { echo "  the saver started while held off"; return 1; }
  end_process "$1"
  wait_saver 30 || { show_idle_log; return 1; }
}

# inhibited WHAT: systemd-inhibit --what=WHAT runs (or the stand-in tells WHAT
# blocked), its id in INHIBIT; then the saver is ended and input comes, so
# that the idle period begins with the inhibitor held, however long it took
# to start.
inhibited() {
  if [ -n "$LOGIND" ]; then
    systemd-inhibit --what="$1" --who=tovrik-test --why=film sleep 600 &
    INHIBIT=$!
    KIDS+=("$INHIBIT")
    poll 30 sh -c 'systemd-inhibit --list --no-legend 2>/dev/null | grep -q tovrik-test' ||
      { echo "  logind does not list the inhibitor"; return 1; }
  else
    stand_in "handle-lid-switch:$1" false || return 1
    INHIBIT=$STAND_IN
  fi
  end_saver_with_input
}
idle_row() {
  local before
  before=$(held_count "an idle inhibitor of logind")
  inhibited idle || return 1
  held_until_ended "$INHIBIT" "an idle inhibitor of logind" "$before"
}
sleep_row() {
  local before
  before=$(grep -c 'held off by' "$IDLE_LOG")
  inhibited sleep || return 1
  wait_saver 30 || { show_idle_log; return 1; }
  [ "$(grep -c 'held off by' "$IDLE_LOG")" -eq "$before" ] || { show_idle_log; return 1; }
  end_process "$INHIBIT"
}
check "logind's idle inhibitor holds the saver off until it ends" idle_row
check "an inhibitor of sleep alone does not" sleep_row

# The stand-in: logind's name, nothing blocked, the session locked.
end_process "$LOGIND"
locked_row() {
  local before
  before=$(held_count "the session is locked")
  stand_in "" true || return 1
  end_saver_with_input || return 1
  held_until_ended "$STAND_IN" "the session is locked" "$before"
}
check "a session whose LockedHint is true holds the saver off until unlocked" locked_row
finish
