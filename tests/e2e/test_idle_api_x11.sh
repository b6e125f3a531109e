#!/usr/bin/env bash
# tovrik-idle's screen-saver service on a plain X display, where no other
# program owns org.freedesktop.ScreenSaver: SetActive(true) starts the saver
# at once (whatever the delay), GetActive and GetActiveTime tell it runs and
# for how long, ActiveChanged is sent at each start and end, SetActive(false),
# SimulateUserActivity, `xset s reset` and `xdg-screensaver reset` end it;
# `tovrik-idle --activate` and `--deactivate` ask the same of the running
# launcher through its own name; every method is listed at each path. A
# saver started by hand (`tovrik /s`) is the running saver: no second one
# starts, GetActive says so, and after it ends none starts before the delay
# has passed again. Lock asks logind (a stand-in on a system bus of the
# test's own) to lock the session, and fails with a line where no logind
# answers; a locked session refuses SetActive(true).
set -u
here=$(dirname "$0")
TOVRIK=$1
. "$here/lib.sh"
. "$here/idle_lib.sh"
: "${TOVRIK_IDLE:?the tovrik-idle program}"

# xdg-screensaver takes the plain X server path only where no desktop is named.
unset XDG_CURRENT_DESKTOP XDG_SESSION_DESKTOP DESKTOP_SESSION KDE_FULL_SESSION GNOME_DESKTOP_SESSION_ID
KIDS=()
XDG_FILES=
cleanup() {
  end_process "${KIDS[@]}"
  stop_idle
  [ -n "$XDG_FILES" ] && rm -f "$XDG_FILES" "$XDG_FILES.xset" "$XDG_FILES.lock"
  end_process "${SYSTEM_BUS_PID:-}" "${BUS_PID:-}"
  e2e_cleanup
}
trap cleanup EXIT
shots=/tmp/shots-api
mkdir -p "$shots" 2>/dev/null || shots=$E2E_TMP

fresh_config
framed_settings
# A black root: whatever is lit on the screen is the saver's.
start_xvfb 640x480x24 -br || exit 1
start_session_bus || exit 1
start_system_bus || exit 1

readonly OWN=org.tovriki.tovrik.Idle OWN_PATH=/org/tovriki/tovrik/Idle
readonly SS=org.freedesktop.ScreenSaver
PATHS=(/org/freedesktop/ScreenSaver /ScreenSaver "$OWN_PATH")

# ss PATH METHOD ARGUMENTS...: a call of the service at PATH (its own name at
# its own path, else org.freedesktop.ScreenSaver); the answer as gdbus prints
# it, in ANSWER. Fails with the error in ANSWER.
ss() {
  local dest=$SS
  [ "$1" = "$OWN_PATH" ] && dest=$OWN
  ANSWER=$(gdbus call --session --dest "$dest" --object-path "$1" --method "$SS.$2" "${@:3}" 2>&1)
}
answer_is() { ss "$1" "$2" "${@:4}" && [ "$ANSWER" = "$3" ]; }
owned() {
  [ "$(gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
    --method org.freedesktop.DBus.NameHasOwner "$1" 2>/dev/null)" = "(true,)" ]
}
# launcher DELAY: a launcher with the delay, once it owns both names.
launcher() {
  stop_idle
  start_idle --delay "$1"
  poll 30 owned "$OWN" && poll 30 owned "$SS" || { echo "  the launcher took no name"; show_idle_log; return 1; }
}
# The launcher's own saver: its child, found by the launcher's id.
saver_gone() { no_saver_runs; }
# monitor: the signals of the launcher's connection, into MONITOR_LOG.
monitor() {
  MONITOR_LOG=$(mktemp -p "$E2E_TMP" monitor.XXXXXX)
  gdbus monitor --session --dest "$OWN" >"$MONITOR_LOG" 2>&1 &
  KIDS+=("$!")
  # gdbus says what it monitors before any signal.
  poll 30 test -s "$MONITOR_LOG"
}
# changes PATH: the values of ActiveChanged seen at PATH so far, in order.
changes() {
  sed -n "s#^$1: $SS.ActiveChanged (\(true\|false\),)\$#\1#p" "$MONITOR_LOG" | tr '\n' ' '
}
changes_are() { [ "$(changes "$1")" = "$2" ]; }
# starts_told: how often the launcher has started a saver of its own.
starts_told() { grep -c 'the saver starts' "$IDLE_LOG"; }
root_shot() { import -window root "$1" 2>/dev/null; }

check "a launcher takes its names" launcher 600

# Every method and the signal at each path.
introspected() {
  local path=$1 out member
  out=$(gdbus introspect --session --dest "$OWN" --object-path "$path") || { echo "  $out"; return 1; }
  for member in SetActive GetActive GetActiveTime GetSessionIdleTime SimulateUserActivity Lock Inhibit UnInhibit; do
    grep -q "^ *$member(" <<<"$out" || { echo "  $path lists no $member"; return 1; }
  done
  sed -n '/^ *signals:/,/^ *properties:/p' <<<"$out" | grep -q "^ *ActiveChanged(b " ||
    { echo "  $path lists no signal ActiveChanged"; return 1; }
  grep -q "interface $SS {" <<<"$out" || { echo "  $path lists no $SS"; return 1; }
}
for path in "${PATHS[@]}"; do
  check "introspection lists every method and the signal at $path" introspected "$path"
done

# SetActive(true) starts the saver now, though the delay is ten minutes.
monitor
set_active_row() {
  local path=$1 shot
  answer_is "$path" GetActive "(false,)" || { echo "  before: $ANSWER"; return 1; }
  answer_is "$path" SetActive "(true,)" true || { echo "  SetActive(true): $ANSWER"; show_idle_log; return 1; }
  SAVER_PID=$(idle_saver) || { echo "  no saver is the launcher's child"; return 1; }
  answer_is "$path" GetActive "(true,)" || { echo "  GetActive: $ANSWER"; return 1; }
  # Asked again, the one that runs is the answer: no second one.
  answer_is "$path" SetActive "(true,)" true && [ "$(idle_saver)" = "$SAVER_PID" ] ||
    { echo "  a second SetActive(true) made another saver"; return 1; }
  # GetActiveTime counts the seconds it has run.
  poll 30 answer_is "$path" GetActiveTime "(uint32 2,)" ||
    { echo "  GetActiveTime stayed $ANSWER"; return 1; }
  shot=$shots/x11-set-active.png
  lit_in_time 30 root_shot 640x3+0+0 640x3+0+477 || { echo "  the screen does not show the saver"; return 1; }
  cp "$LIT_SHOT" "$shot"
  answer_is "$path" SetActive "(false,)" false || { echo "  SetActive(false): $ANSWER"; return 1; }
  # Its answer came once the saver had gone.
  ! process_alive "$SAVER_PID" || { echo "  the saver still runs after SetActive(false) answered"; return 1; }
  answer_is "$path" GetActive "(false,)" && answer_is "$path" GetActiveTime "(uint32 0,)" ||
    { echo "  after the end: $ANSWER"; return 1; }
  poll 30 changes_are "$path" "true false " || { echo "  ActiveChanged at $path: $(changes "$path")"; return 1; }
  : >"$MONITOR_LOG"
}
for path in "${PATHS[@]}"; do
  check "SetActive(true) at $path starts the saver now, SetActive(false) ends it; ActiveChanged each time" \
    set_active_row "$path"
done

# What ends a saver that SetActive(true) started: SimulateUserActivity, a
# reset of the X server's screen saver by xset or xdg-screensaver, and
# tovrik-idle --deactivate; tovrik-idle --activate starts it.
ended_by_row() { # ended_by_row COMMAND...
  local pid
  answer_is /org/freedesktop/ScreenSaver SetActive "(true,)" true || { echo "  SetActive(true): $ANSWER"; return 1; }
  pid=$(idle_saver) || { echo "  no saver runs"; return 1; }
  "$@" || { echo "  $* failed"; return 1; }
  wait_gone "$pid" 30 || { echo "  the saver still runs after $*"; show_idle_log; return 1; }
  poll 30 answer_is /org/freedesktop/ScreenSaver GetActive "(false,)" || { echo "  GetActive: $ANSWER"; return 1; }
}
simulate() { ss /ScreenSaver SimulateUserActivity && [ "$ANSWER" = "()" ]; }
xdg_reset() { XDG_FILES=/tmp/xdg-screensaver-${USER:-}-${DISPLAY//:/-}; TMPDIR=$E2E_TMP xdg-screensaver reset; }
check "SimulateUserActivity ends the saver" ended_by_row simulate
check "xset s reset ends the saver" ended_by_row xset s reset
check "xdg-screensaver reset ends the saver" ended_by_row xdg_reset
check "tovrik-idle --deactivate ends the saver" ended_by_row "$TOVRIK_IDLE" --deactivate

activate_row() {
  "$TOVRIK_IDLE" --activate || { echo "  --activate failed"; return 1; }
  SAVER_PID=$(idle_saver) || { echo "  no saver is the launcher's child"; return 1; }
  "$TOVRIK_IDLE" --deactivate || { echo "  --deactivate failed"; return 1; }
  ! process_alive "$SAVER_PID" || { echo "  the saver outlived --deactivate"; return 1; }
  # Nothing to end is no failure.
  "$TOVRIK_IDLE" --deactivate || { echo "  --deactivate with no saver failed"; return 1; }
}
check "tovrik-idle --activate starts the saver, --deactivate ends it" activate_row

# GetSessionIdleTime: the seconds without input, which input sets back.
# idle_seconds: the number it answers, in IDLE_SECONDS.
idle_seconds() {
  ss /ScreenSaver GetSessionIdleTime || { echo "  GetSessionIdleTime: $ANSWER"; return 1; }
  IDLE_SECONDS=$(sed -n 's/^(uint32 \([0-9]*\),)$/\1/p' <<<"$ANSWER")
  [ -n "$IDLE_SECONDS" ]
}
idle_at_least() { idle_seconds && [ "$IDLE_SECONDS" -ge "$1" ]; }
idle_time_row() {
  local was
  xdotool mousemove 7 7 mousemove 8 8
  poll 30 idle_at_least 3 || { echo "  the idle time does not grow: $ANSWER"; return 1; }
  was=$IDLE_SECONDS
  xdotool mousemove 30 30 mousemove 31 31
  idle_seconds && [ "$IDLE_SECONDS" -lt "$was" ] || { echo "  input left it at $ANSWER (was $was)"; return 1; }
}
check "GetSessionIdleTime tells the seconds without input" idle_time_row

# logind's stand-in on the system bus: the session "auto" answers Lock, says
# "lock asked" for each, and tells LockedHint as given (true/false).
login1() { # login1 LOCKED
  local log=$E2E_TMP/login1.$RANDOM.log
  /usr/bin/python3 - "$1" >"$log" 2>&1 <<'PY' &
import sys
import dbus, dbus.service
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib
DBusGMainLoop(set_as_default=True)
bus = dbus.SystemBus()
name = dbus.service.BusName("org.freedesktop.login1", bus, do_not_queue=True)
S = "org.freedesktop.login1.Session"
values = {"Id": dbus.String("c1"), "LockedHint": dbus.Boolean(sys.argv[1] == "true"), "Active": dbus.Boolean(True)}
class Session(dbus.service.Object):
    @dbus.service.method(S, in_signature="", out_signature="")
    def Lock(self):
        print("lock asked", flush=True)
    @dbus.service.method(dbus.PROPERTIES_IFACE, in_signature="ss", out_signature="v")
    def Get(self, interface, prop):
        if interface != S or prop not in values:
            raise dbus.exceptions.DBusException("no such property", name="org.freedesktop.DBus.Error.UnknownProperty")
        return values[prop]
class Manager(dbus.service.Object):
    @dbus.service.method("org.freedesktop.login1.Manager", in_signature="s", out_signature="o")
    def GetSession(self, ident):
        return dbus.ObjectPath("/org/freedesktop/login1/session/c1")
    @dbus.service.method(dbus.PROPERTIES_IFACE, in_signature="ss", out_signature="v")
    def Get(self, interface, prop):
        if prop != "BlockInhibited":
            raise dbus.exceptions.DBusException("no such property", name="org.freedesktop.DBus.Error.UnknownProperty")
        return dbus.String("")
keep = [Session(bus, "/org/freedesktop/login1/session/auto"), Session(bus, "/org/freedesktop/login1/session/c1"),
        Manager(bus, "/org/freedesktop/login1")]
print("ready", flush=True)
GLib.MainLoop().run()
PY
  LOGIN1=$!
  LOGIN1_LOG=$log
  KIDS+=("$LOGIN1")
  poll 30 grep -q '^ready' "$log" || { sed 's/^/    | /' "$log"; return 1; }
}
lock_row() {
  login1 false || return 1
  ss /org/freedesktop/ScreenSaver Lock || { echo "  Lock: $ANSWER"; return 1; }
  poll 30 grep -q '^lock asked' "$LOGIN1_LOG" || { echo "  logind was not asked"; return 1; }
  # The launcher asks; it locks nothing itself and starts no saver.
  saver_gone || { echo "  a saver started"; return 1; }
  end_process "$LOGIN1"
}
no_logind_row() {
  ! ss "$OWN_PATH" Lock || { echo "  Lock answered $ANSWER"; return 1; }
  grep -q "no logind session to lock" <<<"$ANSWER" || { echo "  Lock: $ANSWER"; return 1; }
}
check "Lock asks logind to lock the session" lock_row
check "Lock without logind fails, saying why" no_logind_row

# A session that logind says is locked: no saver is started when asked.
locked_row() {
  login1 true || return 1
  launcher 600 || return 1
  answer_is /org/freedesktop/ScreenSaver SetActive "(false,)" true || { echo "  SetActive(true): $ANSWER"; return 1; }
  saver_gone || { echo "  a saver started"; return 1; }
  local out
  out=$("$TOVRIK_IDLE" --activate 2>&1) && { echo "  --activate succeeded"; return 1; }
  [ "$(wc -l <<<"$out")" = 1 ] || { echo "  not one line: $out"; return 1; }
  end_process "$LOGIN1"
}
check "a locked session refuses SetActive(true) and --activate" locked_row

# Without a launcher, --activate fails with one line.
no_launcher_row() {
  local out
  stop_idle
  out=$("$TOVRIK_IDLE" --activate 2>&1) && { echo "  --activate succeeded"; return 1; }
  [ "$(wc -l <<<"$out")" = 1 ] && grep -q "^tovrik-idle: " <<<"$out" || { echo "  said: $out"; return 1; }
  out=$("$TOVRIK_IDLE" --deactivate 2>&1) && { echo "  --deactivate succeeded"; return 1; }
  [ "$(wc -l <<<"$out")" = 1 ] || { echo "  said: $out"; return 1; }
}
check "--activate and --deactivate fail with one line where no launcher runs" no_launcher_row

# A saver started by hand while a launcher with a delay of 5 s runs.
DELAY=5
# mark_holder: the id of the process holding the display's mark.
mark_holder() { lock_holder "$(printf '%s/tovrik/saver-x11%%20:%s' "$XDG_RUNTIME_DIR" "$XVFB_DISPLAY")"; }
held_by() { [ "$(mark_holder)" = "$1" ]; }
by_hand_row() {
  local hand before ended shot
  launcher "$DELAY" || return 1
  monitor || return 1
  xdotool mousemove 9 9 mousemove 10 10
  "$TOVRIK" /s 2>"$E2E_TMP/hand.log" &
  hand=$!
  KIDS+=("$hand")
  poll 30 held_by "$hand" || { echo "  the saver started by hand holds no mark"; return 1; }
  poll 30 answer_is "$OWN_PATH" GetActive "(true,)" || { echo "  GetActive: $ANSWER"; show_idle_log; return 1; }
  before=$(starts_told)
  # The X server's saver comes on after the delay without input, which would
  # have the launcher start its own: over two delays, none starts, and the
  # mark stays the hand-started saver's.
  holds_for $((2 * DELAY)) saver_gone || { echo "  the launcher started a second saver"; return 1; }
  [ "$(starts_told)" = "$before" ] && held_by "$hand" || { echo "  the launcher started a saver"; show_idle_log; return 1; }
  # Asked for, the hand-started one is the saver that runs.
  answer_is /ScreenSaver SetActive "(true,)" true && saver_gone && [ "$(starts_told)" = "$before" ] ||
    { echo "  SetActive(true) started another: $ANSWER"; return 1; }
  answer_is /ScreenSaver GetActiveTime "(uint32 0,)" && { echo "  GetActiveTime is 0"; return 1; }
  shot=$shots/x11-by-hand.png
  lit_in_time 30 root_shot 640x3+0+0 640x3+0+477 && cp "$LIT_SHOT" "$shot" || { echo "  nothing shown"; return 1; }
  # It ends (as a key would end it); the delay counts from its end.
  ended=$(now_ticks)
  kill -TERM "$hand"
  wait_gone "$hand" 10 || { echo "  the hand-started saver did not end"; return 1; }
  poll 30 answer_is "$OWN_PATH" GetActive "(false,)" || { echo "  GetActive: $ANSWER"; return 1; }
  # The session stays idle: the launcher's own comes, a whole delay after the
  # end (its start time, from the kernel, tells; no look in time decides).
  wait_saver 60 || { show_idle_log; return 1; }
  local started
  started=$(started_ticks "$SAVER_PID")
  [ $((started - ended)) -ge $((DELAY * $(getconf CLK_TCK))) ] ||
    { echo "  the saver started $(((started - ended) * 1000 / $(getconf CLK_TCK))) ms after the end"; return 1; }
  poll 30 held_by "$SAVER_PID" || { echo "  the launcher's saver holds no mark"; return 1; }
  # Announced: the hand-started saver's start and end, then the own one's start.
  poll 30 changes_are "$OWN_PATH" "true false true " || { echo "  ActiveChanged: $(changes "$OWN_PATH")"; return 1; }
}
check "a saver started by hand is the running saver; the delay counts from its end" by_hand_row
finish
