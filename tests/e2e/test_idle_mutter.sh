#!/usr/bin/env bash
# tovrik-idle under GNOME's compositor, headless on a session bus of its own:
# the idle time comes from the compositor's idle monitor, the saver starts
# after the delay and, once ended, again after input and a further delay; the
# note on GNOME's shorter blank delay is given only when it is shorter; a
# program's inhibition through the launcher's own screen-saver service, the
# session manager's idle inhibitor (a real gnome-session) and a locked session
# each hold the saver off until they end. Headless mutter has no input, so the
# test tells it of input with ResetIdletime (allowed by
# MUTTER_DEBUG_RESET_IDLETIME=1).
set -u
TOVRIK=$1
here=$(dirname "$0")
. "$here/lib.sh"
. "$here/idle_lib.sh"
. "$here/wayland_lib.sh"
wl_init "$TOVRIK" || exit 1
wl_fresh_settings
cp "$TOVRIK_IDLE" "$WL_WORK/bin/tovrik-idle"
install -m 755 "$here/idle_bus_peer.py" "$WL_WORK/bin/"
chmod 755 "$WL_WORK/bin/tovrik-idle"
DELAY=3

# A session bus, and a second one standing in for the system bus, which the
# session manager will not start without.
wl_spawn BUS "$WL_WORK/bus.address" dbus-daemon --session --nofork \
  --address="unix:path=$WL_WORK/run/bus" --print-address
wl_spawn SYSTEM_BUS "$WL_WORK/system-bus.address" dbus-daemon --session --nofork \
  --address="unix:path=$WL_WORK/run/system-bus" --print-address
addresses_known() {
  BUS_ADDRESS=$(grep -m 1 '^unix:' "$WL_WORK/bus.address")
  SYSTEM_BUS_ADDRESS=$(grep -m 1 '^unix:' "$WL_WORK/system-bus.address")
  [ -n "$BUS_ADDRESS" ] && [ -n "$SYSTEM_BUS_ADDRESS" ]
}
check "two buses run" ready_or_log "$BUS" "$WL_WORK/bus.address" addresses_known
[ "$FAILURES" -eq 0 ] || { finish; exit 1; }

# on_bus COMMAND...: as the session's user on its bus, GNOME's settings kept in
# a file of the test's own.
on_bus() {
  wl_as DBUS_SESSION_BUS_ADDRESS="$BUS_ADDRESS" DBUS_SYSTEM_BUS_ADDRESS="$SYSTEM_BUS_ADDRESS" \
    GSETTINGS_BACKEND=keyfile "$@"
}
has_owner() {
  [ "$(on_bus gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
    --method org.freedesktop.DBus.NameHasOwner "$1" 2>/dev/null)" = "(true,)" ]
}
reset_idle() {
  on_bus gdbus call --session --dest org.gnome.Mutter.IdleMonitor --object-path /org/gnome/Mutter/IdleMonitor/Core \
    --method org.gnome.Mutter.IdleMonitor.ResetIdletime >/dev/null
}

wl_spawn MUTTER "$WL_WORK/mutter.log" DBUS_SESSION_BUS_ADDRESS="$BUS_ADDRESS" MUTTER_DEBUG_RESET_IDLETIME=1 \
  mutter --headless --wayland --no-x11 --wayland-display=tovrik-idle-test --virtual-monitor 800x600
mutter_up() { [ -S "$WL_WORK/run/tovrik-idle-test" ] && has_owner org.gnome.Mutter.IdleMonitor; }
check "mutter runs headless and offers its idle monitor" ready_or_log "$MUTTER" "$WL_WORK/mutter.log" mutter_up
[ "$FAILURES" -eq 0 ] || { finish; exit 1; }
export WAYLAND_DISPLAY=tovrik-idle-test

# launch: tovrik-idle as the session's user, with the delay, in IDLE_PID and
# IDLE_LOG (so that the shared helpers find its saver).
launch() {
  IDLE_LOG=$(mktemp -p "$WL_WORK" idle-log.XXXXXX)
  wl_spawn IDLE_PID "$IDLE_LOG" DBUS_SESSION_BUS_ADDRESS="$BUS_ADDRESS" DBUS_SYSTEM_BUS_ADDRESS="$SYSTEM_BUS_ADDRESS" \
    GSETTINGS_BACKEND=keyfile TOVRIK_DEBUG=1 tovrik-idle --delay "$DELAY"
}
logged() { grep -qF -- "$1" "$IDLE_LOG"; }
saver_within() { wait_saver "$1" || { show_idle_log; return 1; }; }

# The note on GNOME's blank delay: only when the blank comes before the saver.
note_row() { # note_row IDLE_DELAY yes|no
  on_bus gsettings set org.gnome.desktop.session idle-delay "uint32 $1" || return 1
  reset_idle
  launch
  local ok=0
  # The note comes before the idle monitor's first watch, so before any saver.
  saver_within 60 || ok=1
  logged "idle time from org.gnome.Mutter.IdleMonitor" || { echo "  the source is not named"; ok=1; }
  if logged "GNOME blanks the screen after $1 idle seconds, before the saver's $DELAY"; then
    [ "$2" = yes ] || { echo "  a note with idle-delay $1:"; show_idle_log; ok=1; }
  else
    [ "$2" = no ] || { echo "  no note with idle-delay $1:"; show_idle_log; ok=1; }
  fi
  [ "$(grep -c 'GNOME blanks' "$IDLE_LOG")" -le 1 ] || { echo "  the note came more than once"; ok=1; }
  wl_stop "$IDLE_PID"
  return $ok
}
check "GNOME's blank delay of 2 s, before the saver's: the note is given" note_row 2 yes
check "a blank delay of 0 (never): no note" note_row 0 no
check "a blank delay after the saver's: no note" note_row 600 no
on_bus gsettings set org.gnome.desktop.session idle-delay "uint32 0"

reset_idle
launch
check "the saver starts when the idle monitor tells idle" saver_within 60
check "the saver ended by its id is not started again without input" end_saver
check "... over two delays" holds_for $((2 * DELAY)) no_saver_runs
reset_idle
check "input, then a further delay: the saver again" saver_within 60

# peer VAR MODE...: the bus peer as the session's user, ready, its id in VAR.
peer() {
  local var=$1 log
  shift
  log=$(mktemp -p "$WL_WORK" peer.XXXXXX)
  wl_spawn "$var" "$log" DBUS_SESSION_BUS_ADDRESS="$BUS_ADDRESS" DBUS_SYSTEM_BUS_ADDRESS="$SYSTEM_BUS_ADDRESS" \
    /usr/bin/python3 "$WL_WORK/bin/idle_bus_peer.py" "$@"
  ready_or_log "${!var}" "$log" grep -q '^ready' "$log"
}
held_off_by() { poll 60 logged "held off by $1" || { echo "  not held off by $1"; show_idle_log; return 1; }; }

# A film through the launcher's own service holds it off; the session
# manager's inhibitor taken meanwhile holds it still once the film ends.
check "the saver ended" end_saver
check "a player holds an inhibition through the launcher's service" peer PLAYER inhibit
reset_idle
check "the player's inhibition holds the saver off" held_off_by "a program keeps the screen on: Film Player (Playing a film)"
check "... and no saver runs" no_saver_runs

# The session manager itself, as the systemd unit of a GNOME session runs it
# (every release has this mode; the newer ones no longer run without systemd
# otherwise), with a session of no components of its own.
wl_spawn SESSION "$WL_WORK/session.log" DBUS_SESSION_BUS_ADDRESS="$BUS_ADDRESS" \
  DBUS_SYSTEM_BUS_ADDRESS="$SYSTEM_BUS_ADDRESS" XDG_DATA_DIRS="$WL_WORK/share:/usr/share" \
  gnome-session --systemd-service --session=tovrik-test -a "$WL_WORK/autostart" --disable-acceleration-check
mkdir -p "$WL_WORK/share/gnome-session/sessions" "$WL_WORK/autostart"
printf '[GNOME Session]\nName=tovrik-test\nRequiredComponents=\n' \
  >"$WL_WORK/share/gnome-session/sessions/tovrik-test.session"
chmod -R a+rX "$WL_WORK/share" "$WL_WORK/autostart"
check "gnome-session runs" ready_or_log "$SESSION" "$WL_WORK/session.log" has_owner org.gnome.SessionManager
check "a player holds an idle inhibitor of the session manager" peer FILM session-inhibit
kill -USR1 "$PLAYER"
check "the session manager's inhibitor holds the saver off" held_off_by "an idle inhibitor of the session manager"
check "... over two delays" holds_for $((2 * DELAY)) no_saver_runs
kill -USR1 "$FILM"
check "the inhibitor released: the saver comes" saver_within 60
wl_stop "$FILM"
wl_stop "$PLAYER"

# A locked session holds it off. The lock comes before the saver ends: a
# compositor that keeps to the session manager's inhibitors itself (newer
# mutter) counts an idle period from the inhibitor's release, which may end
# meanwhile.
check "the session is locked" peer LOCK locked
check "the saver ended" end_saver
reset_idle
check "the lock holds the saver off" held_off_by "the session is locked"
check "... over two delays" holds_for $((2 * DELAY)) no_saver_runs
wl_stop "$LOCK"
check "unlocked: the saver comes" saver_within 60

# The compositor ends: the launcher ends too, with status 1 and one line of
# its own (besides the saver's end, should the saver notice first), and its
# saver with it.
SAVER_PID=$(idle_saver)
lines_before=$(wc -l <"$IDLE_LOG")
wl_stop "$MUTTER"
launcher_ends() {
  ends_within "$IDLE_PID" 30 || { echo "  the launcher still runs"; return 1; }
  [ "$ENDED_STATUS" = 1 ] || { echo "  status $ENDED_STATUS"; show_idle_log; return 1; }
  local own
  own=$(tail -n +$((lines_before + 1)) "$IDLE_LOG" | grep '^tovrik-idle: ' | grep -vc 'the saver ended with status')
  [ "$own" -eq 1 ] || { echo "  $own lines of its own at the end:"; show_idle_log; return 1; }
}
check "mutter gone: the launcher ends with status 1 and one line" launcher_ends
check "... and its saver with it" wait_gone "${SAVER_PID:-0}" 30
finish
