#!/usr/bin/env bash
# tovrik-idle on an X display: the server's own screen saver tells idle time.
# The saver comes after the delay and shows its circles, a key ends it, and it
# comes again; input, `xset s reset`, a client's suspend of the server's saver
# and `xdg-screensaver suspend` hold it off until they stop; the server's
# screen saver turned on by hand starts it at once; one launcher per
# display, none beside the xscreensaver daemon or another program that shows
# the server's saver; SIGTERM ends the launcher and its saver, puts the
# server's timeout back and ends it by the signal; SIGINT and SIGTERM end it
# during start-up too, which gives up a session bus that never answers; a
# signal ignored at the start stays ignored; a lost display ends it with one
# line and status 1.
set -u
tests_dir=$(dirname "$0")
. "$tests_dir/lib.sh"
. "$tests_dir/idle_lib.sh"
: "${TOVRIK_IDLE:?the tovrik-idle program}"
SUSPEND=${TOVRIK_TEST_SAVER_SUSPEND:?the test program that suspends the server saver}
DELAY=3
# The delay while input holds the saver off: the test's input comes a fifth of
# a second apart, and a gap of some seconds between inputs on a slow machine
# must stay far below it.
HELD_DELAY=5

# xdg-screensaver takes the plain X server path only where no desktop is named.
unset XDG_CURRENT_DESKTOP XDG_SESSION_DESKTOP DESKTOP_SESSION KDE_FULL_SESSION GNOME_DESKTOP_SESSION_ID
fresh_config
# A black root: whatever is lit on the screen is the saver's.
start_xvfb 640x480x24 -br || exit 1
start_session_bus || exit 1

HELPER_PID=
XDG_SID=
XDG_FILES=
DAEMON_PID=
cleanup() {
  stop_idle
  end_process "$HELPER_PID" "$DAEMON_PID"
  end_session "$XDG_SID"
  # xdg-screensaver keeps its state in /tmp, named for the display.
  [ -n "$XDG_FILES" ] && rm -f "$XDG_FILES" "$XDG_FILES.xset" "$XDG_FILES.lock"
  end_process "${BUS_PID:-}"
  e2e_cleanup
}
trap cleanup EXIT

# end_session SID: ends the processes of a session the test started with
# setsid (found by the session's id, which is the id of the process started).
end_session() {
  [ -n "$1" ] || return 0
  local pids
  pids=$(ps -e -o pid=,sid= | awk -v sid="$1" '$2 == sid { print $1 }')
  [ -n "$pids" ] || return 0
  # shellcheck disable=SC2086
  kill -TERM $pids 2>/dev/null
  for pid in $pids; do wait_gone "$pid" 10 || kill -KILL "$pid" 2>/dev/null; done
}

# The server's screen-saver timeout and cycle, in seconds.
server_timeout() { xset q | sed -n 's/^ *timeout: *\([0-9]*\).*/\1/p'; }
server_cycle() { xset q | sed -n 's/^ *timeout: *[0-9]* *cycle: *\([0-9]*\).*/\1/p'; }
timeout_is() { [ "$(server_timeout)" = "$1" ]; }

# launcher_up [DELAY]: a launcher in the background (IDLE_PID) with the delay
# (DELAY unless given) whose idle time counts from the input made first, at
# INPUT_TICKS or later (two moves: at least one of them moves the pointer),
# once it has set the server's timeout to the delay.
launcher_up() {
  local delay=${1:-$DELAY}
  INPUT_TICKS=$(now_ticks)
  xdotool mousemove 6 6 mousemove 5 5
  start_idle --delay "$delay"
  poll 30 timeout_is "$delay" || { echo "  the server's timeout stayed $(server_timeout)"; return 1; }
}

# input_for SECONDS COMMAND...: runs the command a fifth of a second apart for
# the time (told by the clock, however slowly each round goes); fails as soon
# as a saver runs. A saver, once started, runs until a key or a signal ends it
# (input alone does not), so the look after each input sees any that came.
input_for() {
  local limit=$1 n=0 start
  shift
  start=$(now_ticks)
  while [ $(($(now_ticks) - start)) -lt $((limit * $(getconf CLK_TCK))) ]; do
    n=$((n + 1))
    "$@" "$n" >/dev/null || { echo "  the input failed"; return 1; }
    no_saver_runs || { echo "  the saver came after $n inputs"; return 1; }
    sleep 0.2
  done
}
move_mouse() { xdotool mousemove $((10 + $1 % 2 * 10)) 10; }
reset_saver() { xset s reset; }

root_shot() { import -window root "$1" 2>/dev/null; }

# saver_started_late: the saver started at least half the delay after the
# input that began the idle period (launcher_up's INPUT_TICKS). The server
# starts its screen saver only after the delay, so this holds however slowly
# the launcher starts; a saver started at once misses it by the delay's half.
saver_started_late() {
  local saver
  saver=$(started_ticks "${SAVER_PID:-0}")
  [ -n "$saver" ] && [ $((2 * (saver - INPUT_TICKS))) -ge $((DELAY * $(getconf CLK_TCK))) ] ||
    { echo "  the input came ${INPUT_TICKS} and the saver started ${saver:-?} ticks after boot"; return 1; }
}

# start_helper WHAT: the test client in the background (HELPER_PID), once
# what it holds is in effect; its window's id in HELPER_WINDOW.
start_helper() {
  local out=$E2E_TMP/helper.$RANDOM
  "$SUSPEND" "$1" >"$out" &
  HELPER_PID=$!
  poll 30 test -s "$out" || { echo "  the helper did not start"; return 1; }
  HELPER_WINDOW=$(head -n 1 "$out")
}
stop_helper() { end_process "$HELPER_PID"; HELPER_PID=; }

# A row fails with the launcher's messages shown; the launcher and the
# helpers it started are ended either way.
row() {
  local what=$1
  shift
  if ! "$@"; then
    show_idle_log
    stop_idle
    stop_helper
    return 1
  fi
  stop_idle
  stop_helper
}

saver_comes_lit_and_again() {
  launcher_up || return 1
  wait_saver 30 || return 1
  saver_started_late || return 1
  # The server shows the launcher's invisible window as its screen saver
  # instead of blanking the screen over the saver.
  local state
  state=$("$SUSPEND" info)
  [ "$state" = "on external" ] || { echo "  the server's screen saver is $state"; return 1; }
  lit_in_time 60 root_shot 640x480+0+0 || return 1
  local first=$SAVER_PID
  xdotool key shift
  wait_gone "$first" 20 || { echo "  a key did not end the saver"; return 1; }
  process_alive "$IDLE_PID" || { echo "  the launcher ended"; return 1; }
  wait_saver 30 || return 1
  [ "$SAVER_PID" != "$first" ] || { echo "  the same saver"; return 1; }
}
check "the saver comes after the delay, shows its circles, a key ends it and it comes again" \
  row saver saver_comes_lit_and_again

# held_off_while COMMAND...: input from the command over two delays keeps
# the saver away; without it, the saver comes.
held_off_while() {
  launcher_up "$HELD_DELAY" || return 1
  input_for $((2 * HELD_DELAY)) "$@" || return 1
  wait_saver 30
}
check "mouse moves over and over hold the saver off" row mouse held_off_while move_mouse
check "xset s reset over and over holds the saver off" row reset held_off_while reset_saver

# While a suspend holds, no saver comes over three delays from the input. One
# that ignored the suspend would come one delay after the input, which leaves
# two delays for a slow machine to start it and still be seen.
held_off_by_suspend() {
  start_helper suspend || return 1
  launcher_up || return 1
  holds_for $((3 * DELAY)) no_saver_runs || { echo "  the saver came while suspended"; return 1; }
  stop_helper
  wait_saver 30
}
check "a client suspending the server's screen saver holds the saver off until it ends" \
  row suspend held_off_by_suspend

held_off_by_xdg_screensaver() {
  start_helper window || return 1
  launcher_up || return 1
  # Started in a session of its own, so that what it leaves running in the
  # background is found and ended by the session's id.
  XDG_FILES=/tmp/xdg-screensaver-${USER:-}-${DISPLAY//:/-}
  TMPDIR=$E2E_TMP setsid xdg-screensaver suspend "$HELPER_WINDOW" &
  XDG_SID=$!
  ends_within "$XDG_SID" 30 && [ "$ENDED_STATUS" = 0 ] ||
    { echo "  xdg-screensaver suspend failed"; return 1; }
  timeout_is 0 || { echo "  xdg-screensaver left the timeout at $(server_timeout)"; return 1; }
  # On a slow machine the saver may come before xdg-screensaver is done; it is
  # ended as a key would end it, with input after it, and is not started
  # again while the suspend holds.
  end_saver_with_input || return 1
  holds_for $((3 * DELAY)) no_saver_runs || { echo "  the saver came while suspended"; return 1; }
  TMPDIR=$E2E_TMP xdg-screensaver resume "$HELPER_WINDOW" || { echo "  xdg-screensaver resume failed"; return 1; }
  wait_saver 30
}
check "xdg-screensaver suspend holds the saver off until resumed" row xdg held_off_by_xdg_screensaver
end_session "$XDG_SID"
XDG_SID=

# The server's screen saver turned on by hand (`xset s activate`, which is
# also what `xdg-screensaver activate` does on a plain X display) starts the
# saver at once, long before the delay; so does one already on when the
# launcher starts.
activated() { # activated before|after
  xset s 600 600
  xdotool mousemove 5 5
  [ "$1" = before ] && xset s activate
  start_idle --delay 60
  poll 30 timeout_is 60 || { echo "  the server's timeout stayed $(server_timeout)"; return 1; }
  [ "$1" = after ] && xset s activate
  wait_saver 30
}
check "xset s activate starts the saver at once" row activate activated after
check "a server's screen saver already on when the launcher starts starts the saver" \
  row activate activated before

# SIGTERM while the saver runs ends both, and the server's screen-saver
# timeout and cycle are as they were before the launcher. A server whose
# screen saver was off (timeout 0) gets the delay while the launcher runs.
sigterm_ends_and_restores() { # sigterm_ends_and_restores TIMEOUT CYCLE
  xset s "$1" "$2"
  launcher_up || return 1
  wait_saver 30 || return 1
  kill -TERM "$IDLE_PID"
  ends_within "$IDLE_PID" 20 || { echo "  the launcher did not end"; return 1; }
  IDLE_PID=
  # Ended by the signal, as programs end by one, once all is put back.
  [ "$ENDED_STATUS" = 143 ] || { echo "  status $ENDED_STATUS"; return 1; }
  wait_gone "$SAVER_PID" 20 || { echo "  the saver outlived the launcher"; return 1; }
  [ "$(server_timeout) $(server_cycle)" = "$1 $2" ] ||
    { echo "  the server's timeout and cycle are $(server_timeout) $(server_cycle), not $1 $2"; return 1; }
}
for settings in "500 50" "0 0"; do
  # shellcheck disable=SC2086
  check "SIGTERM while the saver runs ends both and puts the server's timeout back ($settings)" \
    row sigterm sigterm_ends_and_restores $settings
done

# with_signals IGNORED COMMAND... &: the background job becomes the command,
# with the ending signals at their default but for those named IGNORED (a
# script's background jobs start with SIGINT ignored).
with_signals() {
  local ignored=$1
  shift
  exec /usr/bin/python3 -c '
import os, signal, sys
for name in ("SIGTERM", "SIGINT", "SIGHUP"):
    signal.signal(getattr(signal, name), signal.SIG_IGN if name in sys.argv[1].split(",") else signal.SIG_DFL)
os.execvp(sys.argv[2], sys.argv[2:])' "$ignored" "$@"
}

# launcher_on_silent_bus: a launcher (IDLE_PID) whose session bus takes the
# connection and never answers, once it has connected to it.
launcher_on_silent_bus() {
  local log=$E2E_TMP/silent.$RANDOM socket=$E2E_TMP/silent-bus.$RANDOM
  /usr/bin/python3 "$tests_dir/idle_bus_peer.py" silent-bus "$socket" >"$log" 2>&1 &
  HELPER_PID=$!
  poll 30 grep -q '^ready' "$log" || { echo "  the silent bus did not start"; return 1; }
  IDLE_LOG=$E2E_TMP/silent-idle.$RANDOM
  DBUS_SESSION_BUS_ADDRESS=unix:path=$socket with_signals "" "$TOVRIK_IDLE" --delay "$DELAY" 2>"$IDLE_LOG" &
  IDLE_PID=$!
  poll 30 grep -q '^accepted' "$log" || { echo "  the launcher did not connect to the bus"; return 1; }
}

# An ending signal while start-up waits for the silent bus ends the launcher
# at once, by that signal.
signal_in_start_up() { # signal_in_start_up SIGNAL
  launcher_on_silent_bus || return 1
  kill "-$1" "$IDLE_PID"
  ends_within "$IDLE_PID" 20 || { echo "  still running 20 s after SIG$1"; IDLE_PID=; return 1; }
  IDLE_PID=
  [ "$ENDED_STATUS" = $((128 + $(kill -l "$1"))) ] || { echo "  status $ENDED_STATUS"; return 1; }
  timeout_is 500 || { echo "  the server's timeout became $(server_timeout)"; return 1; }
}
for sig in INT TERM; do
  xset s 500 50
  check "SIG$sig while start-up waits for a silent session bus ends the launcher by it" \
    row start-up signal_in_start_up "$sig"
done

# Left alone, start-up gives the silent bus up in bounded time: status 1 and
# one line naming what it waited for.
start_up_bounded() {
  launcher_on_silent_bus || return 1
  ends_within "$IDLE_PID" 90 || { echo "  still starting up after 90 s"; IDLE_PID=; return 1; }
  IDLE_PID=
  [ "$ENDED_STATUS" = 1 ] || { echo "  status $ENDED_STATUS"; return 1; }
  [ "$(wc -l <"$IDLE_LOG")" = 1 ] && grep -q '^tovrik-idle: start-up waited .* for the session bus' "$IDLE_LOG" ||
    { echo "  said:"; show_idle_log; return 1; }
  timeout_is 500 || { echo "  the server's timeout became $(server_timeout)"; return 1; }
}
check "start-up waiting for a silent session bus gives up in bounded time" row start-up start_up_bounded

# A signal ignored when the launcher started (SIGHUP under nohup) stays
# ignored; the others still end it.
ignored_stays_ignored() {
  xdotool mousemove 5 5
  IDLE_LOG=$E2E_TMP/nohup-idle.$RANDOM
  with_signals SIGHUP "$TOVRIK_IDLE" --delay "$DELAY" 2>"$IDLE_LOG" &
  IDLE_PID=$!
  poll 30 timeout_is "$DELAY" || { echo "  the server's timeout stayed $(server_timeout)"; return 1; }
  kill -HUP "$IDLE_PID"
  kill -TERM "$IDLE_PID"
  ends_within "$IDLE_PID" 20 || { echo "  still running 20 s after SIGTERM"; IDLE_PID=; return 1; }
  IDLE_PID=
  [ "$ENDED_STATUS" = 143 ] || { echo "  status $ENDED_STATUS: not ended by SIGTERM"; return 1; }
}
check "SIGHUP ignored at the start stays ignored" row nohup ignored_stays_ignored

# WAYLAND_DISPLAY naming a socket of another kind (the X server's, a bus's):
# the launcher runs on X, and so does the saver it starts, which shows.
other_socket() { # other_socket x|bus
  local socket=/tmp/.X11-unix/X$XVFB_DISPLAY
  if [ "$1" = bus ]; then
    socket=$E2E_TMP/other-bus.$RANDOM
    dbus-daemon --session --nofork --nopidfile --address="unix:path=$socket" >/dev/null 2>&1 &
    HELPER_PID=$!
  fi
  poll 30 test -S "$socket" || { echo "  no socket at $socket"; return 1; }
  xdotool mousemove 5 5
  IDLE_LOG=$E2E_TMP/other-socket.$RANDOM
  WAYLAND_DISPLAY=$socket TOVRIK_DEBUG=1 "$TOVRIK_IDLE" --delay "$DELAY" 2>"$IDLE_LOG" &
  IDLE_PID=$!
  poll 30 timeout_is "$DELAY" || { echo "  the server's timeout stayed $(server_timeout)"; return 1; }
  wait_saver 30 || return 1
  lit_in_time 60 root_shot 640x480+0+0
}
for kind in x bus; do
  check "WAYLAND_DISPLAY naming the $kind socket: the launcher and its saver run on X" row other other_socket "$kind"
done

# Refusals: what runs first on the display, then a launcher that must end at
# once with status 1 and one line, leaving the server's timeout as it was.
start_other_launcher() {
  BLOCKER_STOP=stop_idle
  launcher_up
}
start_xscreensaver() {
  local home
  scratch_dir home
  HOME=$home xscreensaver -no-splash >/dev/null 2>&1 &
  DAEMON_PID=$!
  BLOCKER_STOP=stop_daemon
  poll 30 xscreensaver_runs || { echo "  the xscreensaver daemon did not start"; return 1; }
}
xscreensaver_runs() { xscreensaver-command -version >/dev/null 2>&1; }
stop_daemon() { end_process "$DAEMON_PID"; DAEMON_PID=; }
start_saver_window_holder() {
  BLOCKER_STOP=stop_helper
  start_helper attributes
}

refused_beside() { # refused_beside START EXPECTED_LINE
  local before log pid lines
  xset s 500 50
  "$1" || { $BLOCKER_STOP; return 1; }
  before=$(server_timeout)
  log=$E2E_TMP/refused.$RANDOM
  "$TOVRIK_IDLE" --delay "$DELAY" 2>"$log" &
  pid=$!
  local ok=0
  if ! ends_within "$pid" 20; then
    echo "  the second launcher kept running"
  elif [ "$ENDED_STATUS" != 1 ]; then
    echo "  status $ENDED_STATUS"
  elif lines=$(wc -l <"$log") && [ "$lines" != 1 ]; then
    echo "  $lines lines:"; sed 's/^/    | /' "$log"
  elif [ "$(cat "$log")" != "$2" ]; then
    echo "  said: $(cat "$log")"
  elif [ "$(server_timeout)" != "$before" ]; then
    echo "  the server's timeout became $(server_timeout)"
  else
    ok=1
  fi
  $BLOCKER_STOP
  [ "$ok" = 1 ]
}
here=":$XVFB_DISPLAY"
while IFS='|' read -r what start line; do
  check "refused beside $what" row refused refused_beside "$start" "$line"
done <<EOF
another tovrik-idle|start_other_launcher|tovrik-idle: tovrik-idle already runs on display $here
the xscreensaver daemon|start_xscreensaver|tovrik-idle: the xscreensaver daemon already starts savers on display $here
a client showing the server's saver window|start_saver_window_holder|tovrik-idle: another program already acts as the X server's screen saver on display $here
EOF

# The display goes: the launcher ends with status 1 and one line, and so does
# the saver it started. Each case on an X server of its own.
display_lost() { # display_lost idle|saver
  stop_xvfb
  start_xvfb 640x480x24 -br || return 1
  xdotool mousemove 5 5
  local log=$E2E_TMP/lost.$RANDOM delay=60
  [ "$1" = saver ] && delay=$DELAY
  "$TOVRIK_IDLE" --delay "$delay" 2>"$log" &
  IDLE_PID=$!
  # shellcheck disable=SC2034
  IDLE_LOG=$log  # for show_idle_log
  poll 30 timeout_is "$delay" || { echo "  the launcher did not set the timeout"; return 1; }
  if [ "$1" = saver ]; then wait_saver 30 || return 1; fi
  { kill -KILL "$XVFB_PID"; wait "$XVFB_PID"; } 2>/dev/null
  ends_within "$IDLE_PID" 20 || { echo "  the launcher did not end"; return 1; }
  IDLE_PID=
  [ "$ENDED_STATUS" = 1 ] || { echo "  status $ENDED_STATUS"; return 1; }
  if [ "$1" = saver ]; then
    wait_gone "$SAVER_PID" 20 || { echo "  the saver outlived the launcher"; return 1; }
    # The saver's own line may come too; the launcher's lines are that one.
    [ "$(grep '^tovrik-idle:' "$log")" = 'tovrik-idle: the connection to the display was lost' ] ||
      { echo "  said:"; sed 's/^/    | /' "$log"; return 1; }
  else
    [ "$(cat "$log")" = 'tovrik-idle: the connection to the display was lost' ] ||
      { echo "  said:"; sed 's/^/    | /' "$log"; return 1; }
  fi
}
check "a lost display ends the idle launcher with status 1 and one line" row lost display_lost idle
check "a lost display ends the launcher and its saver" row lost display_lost saver
finish
