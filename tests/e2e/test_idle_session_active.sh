#!/usr/bin/env bash
# tovrik-idle while logind's session is not active (another session or
# virtual terminal in front): no saver starts, and the one running is held
# stopped until the session is active again, then goes on as the same
# process; logind asking the session to lock, or the machine about to sleep,
# has it run again, for the locker that starts then; a launcher ended meanwhile leaves no saver behind. logind
# is a stand-in on a system bus of the test's own (a real one cannot make
# this test a session), which turns the session's Active over at SIGUSR2 and
# announces it as logind does, and sends the session's Lock at SIGUSR1 and
# PrepareForSleep at SIGWINCH. The saver draws on Xvfb.
set -u
here=$(dirname "$0")
. "$here/lib.sh"
. "$here/idle_lib.sh"
DELAY=2
KIDS=()
trap 'end_process "${KIDS[@]}"; stop_idle; end_process "${SYSTEM_BUS_PID:-}" "${BUS_PID:-}"; e2e_cleanup' EXIT

start_xvfb || exit 1
start_session_bus || exit 1
check "a system bus runs" start_system_bus

LOGIN1_LOG=$E2E_TMP/login1.log
/usr/bin/python3 "$here/idle_bus_peer.py" login1 "" false false >"$LOGIN1_LOG" 2>&1 &
LOGIN1=$!
KIDS+=("$LOGIN1")
check "logind's stand-in runs, the session not active" poll 30 grep -q '^ready' "$LOGIN1_LOG"

# turn_active STATE: the stand-in turns Active over to STATE (true or false).
turn_active() {
  local before
  before=$(grep -c "^active $1" "$LOGIN1_LOG")
  kill -USR2 "$LOGIN1"
  poll 30 sh -c "[ \$(grep -c '^active $1' '$LOGIN1_LOG') -gt $before ]" ||
    { echo "  the stand-in did not turn Active to $1"; return 1; }
}

# The process's state in /proc (T: stopped), and what it has used: its
# voluntary context switches (one at each wait it makes) and CPU ticks.
# stopped PID: every thread of the process is stopped (the threads of a
# process stop one by one, and only then may nothing it uses change).
stopped() {
  local task state=
  for task in /proc/"$1"/task/*/stat; do
    state=$(awk '{ sub(/.*\) /, ""); print $1 }' "$task" 2>/dev/null)
    [ "$state" = T ] || return 1
  done
  [ -n "$state" ]
}
not_stopped() { process_alive "$1" && ! stopped "$1"; }
used() {
  echo "$(awk '$1 == "voluntary_ctxt_switches:" { print $2 }' "/proc/$1/status") $(awk '{ sub(/.*\) /, ""); print $12 + $13 }' "/proc/$1/stat")"
}
wakeups() { awk '$1 == "voluntary_ctxt_switches:" { print $2 }' "/proc/$1/status"; }

start_idle --delay "$DELAY"
held_inactive() { grep -q 'held off by the session is not active' "$IDLE_LOG"; }
inactive_row() {
  poll 30 held_inactive || { echo "  not held off as not active"; show_idle_log; return 1; }
  holds_for $((2 * DELAY)) no_saver_runs || { echo "  a saver started while the session is not active"; return 1; }
}
check "while the session is not active, no saver starts" inactive_row
turn_active true
check "once it is active again, the saver starts" wait_saver 30

FIRST=$SAVER_PID
# Still a frame's wait at a time while it runs.
drawing() { local a; a=$(wakeups "$1"); poll 30 sh -c "[ \$(awk '\$1 == \"voluntary_ctxt_switches:\" { print \$2 }' /proc/$1/status) -gt $((a + 20)) ]"; }
check "the saver draws" drawing "$FIRST"
turn_active false
check "the session not active, the running saver is stopped" poll 30 stopped "$FIRST"
# Stopped, it can use nothing at all: what it used stays as it was.
unchanged_use() {
  local before
  before=$(used "$1")
  holds_for 2 stopped "$1" || { echo "  it went on"; return 1; }
  [ "$(used "$1")" = "$before" ] || { echo "  it used more: $before, then $(used "$1")"; return 1; }
}
check "it makes no wake-up and uses no CPU while stopped" unchanged_use "$FIRST"
same_saver() { [ "$(idle_saver)" = "$FIRST" ] && ! grep -q 'the saver ended' "$IDLE_LOG"; }
check "the launcher does not take the stop for the saver's end" same_saver
turn_active true
check "the session active again, the same saver goes on" poll 30 not_stopped "$FIRST"
check "and draws again" drawing "$FIRST"
check "it is still the launcher's saver" same_saver

# A locker may start while the session is not active: when logind asks the
# session to lock, and before the machine sleeps. The saver runs then.
lock_rows=(
  # signal  the stand-in prints  what logind sends
  "USR1     released             the session's Lock"
  "WINCH    sleep                PrepareForSleep"
)
for row in "${lock_rows[@]}"; do
  read -r sig said what <<<"$row"
  turn_active false
  check "$what: stopped first" poll 30 stopped "$FIRST"
  sent_before=$(grep -c "^$said" "$LOGIN1_LOG")
  kill "-$sig" "$LOGIN1"
  sent() { [ "$(grep -c "^$said" "$LOGIN1_LOG")" -gt "$sent_before" ]; }
  check "$what: the stand-in sends it" poll 30 sent
  check "$what: the stopped saver runs again, for a locker" poll 30 not_stopped "$FIRST"
  check "$what: and draws" drawing "$FIRST"
  turn_active true
  check "$what: still running once the session is active" not_stopped "$FIRST"
done

# Ended while the saver is stopped, the launcher leaves no saver behind:
# ended by a signal it reads, and killed outright, where it can send nothing
# (the kernel then kills the stopped saver).
for sig in TERM KILL; do
  if [ "$sig" != TERM ]; then
    start_idle --delay "$DELAY"
    turn_active true
    check "SIG$sig: a new launcher starts its saver" wait_saver 30
    FIRST=$SAVER_PID
  fi
  turn_active false
  check "SIG$sig: the saver is stopped" poll 30 stopped "$FIRST"
  kill "-$sig" "$IDLE_PID"
  check "SIG$sig: the launcher ends" wait_gone "$IDLE_PID" 30
  check "SIG$sig: the stopped saver ends with it" wait_gone "$FIRST" 30
  # (in case it did not)
  kill -CONT "$FIRST" 2>/dev/null
  kill -KILL "$FIRST" 2>/dev/null
done
finish
