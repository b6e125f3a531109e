#!/usr/bin/env bash
# tovrik-idle's delay beside GNOME's own, under GNOME's compositor headless on
# a session bus of its own, with GNOME's settings in a key file: with no
# --delay, its line tells the delay it chose, a minute before GNOME blanks the
# screen at GNOME's defaults, half of GNOME's delay where that is short; the
# saver starts once the idle time has reached that delay, well before GNOME's;
# a change of GNOME's delay while it runs is told in a line and is the delay of
# the next idle period; an explicit delay equal to GNOME's is told. Headless
# mutter has no input: the test tells it of input with ResetIdletime (allowed
# by MUTTER_DEBUG_RESET_IDLETIME=1) and reads its idle time with GetIdletime.
set -u
TOVRIK=$1
here=$(dirname "$0")
. "$here/lib.sh"
. "$here/idle_lib.sh"
. "$here/wayland_lib.sh"
wl_init "$TOVRIK" || exit 1
wl_fresh_settings
cp "$TOVRIK_IDLE" "$WL_WORK/bin/tovrik-idle"
chmod 755 "$WL_WORK/bin/tovrik-idle"

wl_spawn BUS "$WL_WORK/bus.address" dbus-daemon --session --nofork \
  --address="unix:path=$WL_WORK/run/bus" --print-address
address_known() {
  BUS_ADDRESS=$(grep -m 1 '^unix:' "$WL_WORK/bus.address")
  [ -n "$BUS_ADDRESS" ]
}
check "a session bus runs" ready_or_log "$BUS" "$WL_WORK/bus.address" address_known
[ "$FAILURES" -eq 0 ] || { finish; exit 1; }

# on_bus COMMAND...: as the session's user on its bus, GNOME's settings kept in
# a file of the test's own.
on_bus() { wl_as DBUS_SESSION_BUS_ADDRESS="$BUS_ADDRESS" GSETTINGS_BACKEND=keyfile "$@"; }
monitor() { # monitor METHOD: calls the idle monitor's method
  on_bus gdbus call --session --dest org.gnome.Mutter.IdleMonitor --object-path /org/gnome/Mutter/IdleMonitor/Core \
    --method "org.gnome.Mutter.IdleMonitor.$1"
}
reset_idle() { monitor ResetIdletime >/dev/null; }
idle_ms() { monitor GetIdletime | sed -n 's/.*uint64 \([0-9]*\).*/\1/p'; }

wl_spawn MUTTER "$WL_WORK/mutter.log" DBUS_SESSION_BUS_ADDRESS="$BUS_ADDRESS" MUTTER_DEBUG_RESET_IDLETIME=1 \
  mutter --headless --wayland --no-x11 --wayland-display=tovrik-idle-test --virtual-monitor 800x600
mutter_up() { [ -S "$WL_WORK/run/tovrik-idle-test" ] && [ -n "$(idle_ms 2>/dev/null)" ]; }
check "mutter runs headless and offers its idle monitor" ready_or_log "$MUTTER" "$WL_WORK/mutter.log" mutter_up
[ "$FAILURES" -eq 0 ] || { finish; exit 1; }
export WAYLAND_DISPLAY=tovrik-idle-test

# launch [ARGUMENTS...]: tovrik-idle as the session's user, in IDLE_PID and
# IDLE_LOG (so that the shared helpers find its saver), its idle time counting
# from now.
launch() {
  IDLE_LOG=$(mktemp -p "$WL_WORK" idle-log.XXXXXX)
  reset_idle
  wl_spawn IDLE_PID "$IDLE_LOG" DBUS_SESSION_BUS_ADDRESS="$BUS_ADDRESS" GSETTINGS_BACKEND=keyfile \
    tovrik-idle "$@"
}
says() { # says LINE: the launcher's log holds the line, within 30 s
  poll 30 grep -qxF -- "tovrik-idle: $1" "$IDLE_LOG" || { echo "  not said: $1"; show_idle_log; return 1; }
}
set_gnome() { on_bus gsettings set "$@"; }

# saver_between LEAST MOST: a saver starts, and when it is first seen, GNOME's
# idle time is at least LEAST ms (it was not started before its delay) and
# less than MOST ms.
saver_between() {
  wait_saver 60 || { show_idle_log; return 1; }
  local idle
  idle=$(idle_ms)
  [ -n "$idle" ] && [ "$idle" -ge "$1" ] && [ "$idle" -lt "$2" ] ||
    { echo "  the saver was first seen at $idle ms of idle time, not in [$1, $2)"; return 1; }
}

# GNOME's defaults: a minute before its blank at 300 s, which locks at once.
launch
check "GNOME's defaults: 240 s, a minute before GNOME blanks the screen" \
  says "the saver starts after 240 idle seconds, a minute before GNOME blanks the screen after 300 and locks it at once"
wl_stop "$IDLE_PID"

# A short delay of GNOME's, so that the test does not wait minutes: half of it.
set_gnome org.gnome.desktop.session idle-delay 30
launch
check "GNOME's delay of 30 s: half of it" \
  says "the saver starts after 15 idle seconds, half of the 30 after which GNOME blanks the screen and locks it at once"
reset_idle
check "the saver starts after 15 idle seconds, before GNOME's 30" saver_between 15000 30000

# GNOME's delay changed while the saver runs: the next idle period has the new.
check "the saver ended" end_saver
set_gnome org.gnome.desktop.session idle-delay 6
check "a change of GNOME's delay is told" says "the desktop's settings changed: the saver starts after 3 idle seconds, \
half of the 6 after which GNOME blanks the screen and locks it at once"
set_gnome org.gnome.desktop.screensaver lock-enabled false
check "... and a change of its lock" says "the desktop's settings changed: the saver starts after 3 idle seconds, \
half of the 6 after which GNOME blanks the screen"
reset_idle
check "input, then the new delay: the saver, sooner than the old delay would have let it" saver_between 3000 15000
wl_stop "$IDLE_PID"

# An explicit delay equal to GNOME's is told, as a later one is.
launch --delay 6
check "--delay equal to GNOME's: told" says "GNOME blanks the screen after 6 idle seconds, the moment the saver's 6 end: \
the saver will not be seen (Settings, Power, Screen Blank)"
wl_stop "$IDLE_PID"
# A delay well below GNOME's, so that which of the two was used cannot be
# confused by a slow start of the saver.
set_gnome org.gnome.desktop.session idle-delay 60
launch --delay 3
# The line would come before the idle monitor's watch, so before any saver.
check "--delay below GNOME's: the saver comes after 3 s, not GNOME's 60" saver_between 3000 60000
check "... and nothing was told of GNOME's delay" bash -c '! grep -q "GNOME" "$1"' _ "$IDLE_LOG"
wl_stop "$IDLE_PID"
finish
