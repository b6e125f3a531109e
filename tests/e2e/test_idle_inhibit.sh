#!/usr/bin/env bash
# tovrik-idle on a plain X display, where no other program offers the
# screen-saver service on the session bus: it offers it itself, and a program
# holding Inhibit on a live connection, as a browser playing a film does,
# holds the saver off until it gives the cookie back with UnInhibit, or until
# it leaves the bus; at the service's path and at the older /ScreenSaver. Where
# another program has the service, the launcher leaves it to that program and
# is held off while that program's own saver is on. Input comes from xdotool.
set -u
here=$(dirname "$0")
. "$here/lib.sh"
. "$here/idle_lib.sh"
DELAY=2
PEERS=()
trap 'end_process "${PEERS[@]}"; stop_idle; end_process "${BUS_PID:-}"; e2e_cleanup' EXIT

fresh_config  # the savers read the test's settings folder, never the user's
start_xvfb || exit 1
start_session_bus || exit 1
start_idle --delay "$DELAY"
check "the saver starts after the delay" wait_saver 30

# peer MODE ARGUMENTS...: the bus peer, ready, its id in PEER and PEERS.
peer() {
  local log
  log=$(mktemp -p "$E2E_TMP" peer.XXXXXX)
  /usr/bin/python3 "$here/idle_bus_peer.py" "$@" >"$log" 2>&1 &
  PEER=$!
  PEERS+=("$PEER")
  poll 30 grep -q '^ready' "$log" || { sed 's/^/    | /' "$log"; return 1; }
}
held_count() { grep -c 'held off by a program keeps the screen on: Film Player (Playing a film)' "$IDLE_LOG"; }
held_again() { [ "$(held_count)" -gt "$1" ]; }

row() { # row PATH uninhibit|exit
  local before
  # Held before the input that begins the idle period, however long the
  # program takes to start.
  before=$(held_count)
  peer inhibit "$1" || return 1
  end_saver_with_input || return 1
  # The hold is told when the idle period ends, at the moment the saver would
  # start: one started despite it is forked then and seen within two delays.
  poll 30 held_again "$before" || { echo "  not held off by the player"; show_idle_log; return 1; }
  holds_for $((2 * DELAY)) no_saver_runs || { echo "  the saver started while held off"; return 1; }
  if [ "$2" = uninhibit ]; then
    kill -USR1 "$PEER"
  else
    end_process "$PEER"
  fi
  wait_saver 30 || { show_idle_log; return 1; }
  end_process "$PEER"
}
for path in /org/freedesktop/ScreenSaver /ScreenSaver; do
  check "an inhibition at $path holds the saver off until UnInhibit" row "$path" uninhibit
  check "an inhibition at $path holds the saver off until its program ends" row "$path" exit
done

# Another desktop's screen saver has the service, and its saver is on.
foreign_row() {
  stop_idle
  peer saver-on || return 1
  local other=$PEER
  start_idle --delay "$DELAY"
  xdotool mousemove_relative 1 1
  poll 30 grep -q "held off by the session's screen saver or lock screen is on" "$IDLE_LOG" ||
    { echo "  not held off by the other saver"; show_idle_log; return 1; }
  holds_for $((2 * DELAY)) no_saver_runs || { echo "  the saver started while the other one is on"; return 1; }
  end_process "$other"
  wait_saver 30 || { show_idle_log; return 1; }
}
check "another program's saver on the service holds the saver off until it goes" foreign_row

# The session bus dies while a player holds the saver off through it, and the
# player ends after it: the launcher says so once, lets the hold go and goes
# on with what it has left.
bus_gone_row() {
  stop_idle
  start_idle --delay "$DELAY"
  local before
  before=$(held_count)
  peer inhibit || return 1
  end_saver_with_input || return 1
  poll 30 held_again "$before" || { echo "  not held off by the player"; show_idle_log; return 1; }
  end_process "$BUS_PID"
  BUS_PID=
  end_process "$PEER"
  wait_saver 30 || { show_idle_log; return 1; }
  [ "$(grep -c 'session bus has gone' "$IDLE_LOG")" = 1 ] || { echo "  not said once"; show_idle_log; return 1; }
  end_saver_with_input || return 1
  wait_saver 30 || { show_idle_log; return 1; }
  process_alive "$IDLE_PID" || { echo "  the launcher ended"; return 1; }
}
check "a session bus that dies takes its holds along; the launcher goes on" bus_gone_row
finish
