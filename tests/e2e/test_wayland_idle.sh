#!/usr/bin/env bash
# An idle daemon starts the saver on Wayland: `swayidle -w timeout 2 'tovrik /s'`
# under headless sway starts it after two idle seconds (not before), a key
# ends it, and the next idle timeout starts it again.
set -u
TOVRIK=$1
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/wayland_lib.sh"
wl_init "$TOVRIK" || exit 1
wl_start_sway || exit 1
wl_fresh_settings

# saver_pid: the saver the daemon started, if one runs.
saver_pid() { pgrep -g "$IDLE" -x tovrik | head -n 1; }
# started_other PID SECONDS: a saver other than PID runs within the time.
other_runs() {
  local pid
  pid=$(saver_pid)
  [ -n "$pid" ] && [ "$pid" != "$1" ] && SAVER=$pid
}
started_other() { wl_poll "$2" other_runs "$1" || { echo "  no saver started"; return 1; }; }

# started_after_timeout: the saver started at least the idle timeout after the
# daemon did (the daemon counts idle time only from its own start).
started_after_timeout() {
  local daemon saver
  daemon=$(started_ticks "$IDLE") saver=$(started_ticks "${SAVER:-0}")
  [ -n "$daemon" ] && [ -n "$saver" ] &&
    [ $((saver - daemon)) -ge $((2 * $(getconf CLK_TCK))) ] ||
    { echo "  started ${daemon:-?} and ${saver:-?} ticks after boot"; return 1; }
}

wl_spawn IDLE "$WL_WORK/swayidle.log" swayidle -w timeout 2 'tovrik /s'
SAVER=
check "after the idle timeout the daemon starts the saver" started_other none 60
check "not before the timeout" started_after_timeout
first=$SAVER
check "the saver covers the first output" wl_dark_within HEADLESS-1 60
wl_as wtype -s 800 x
check "a key ends the saver" wait_gone "${first:-0}" 30
check "at the next idle timeout the daemon starts it again" started_other "${first:-none}" 60
check "the saver covers the first output again" wl_dark_within HEADLESS-1 60
finish
