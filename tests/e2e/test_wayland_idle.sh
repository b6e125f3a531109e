#!/usr/bin/env bash
# An idle daemon starts the saver on Wayland: `swayidle -w timeout 2 'tovrik /s'`
# under headless sway starts it after two idle seconds, a key ends it, and the
# next idle timeout starts it again.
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
started_other() {
  local pid
  for _ in $(seq $(($2 * 10))); do
    pid=$(saver_pid)
    [ -n "$pid" ] && [ "$pid" != "$1" ] && { SAVER=$pid; return 0; }
    sleep 0.1
  done
  echo "  no saver started"
  return 1
}

wl_spawn IDLE "$WL_WORK/swayidle.log" swayidle -w timeout 2 'tovrik /s'
sleep 0.5
check "half a second after the daemon starts no saver runs" test -z "$(saver_pid)"
SAVER=
check "after the idle timeout the daemon starts the saver" started_other none 10
first=$SAVER
check "the saver covers the first output" wl_dark_within HEADLESS-1 10
wl_as wtype -s 800 x
check "a key ends the saver" wait_gone "${first:-0}" 10
check "at the next idle timeout the daemon starts it again" started_other "${first:-none}" 10
check "the saver covers the first output again" wl_dark_within HEADLESS-1 10
finish
