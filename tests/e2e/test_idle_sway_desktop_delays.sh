#!/usr/bin/env bash
# tovrik-idle under headless sway, in a session that says it is KDE Plasma's,
# so that KDE Plasma's screen locking delay is read from a kscreenlockerrc of
# the test's own: its line tells the delay it chose, and when the file is
# written anew while it runs, a line tells the new one and the compositor's
# idle notification counts the new delay, not the old: the saver comes after
# the new delay, well before the old one would have let it.
set -u
TOVRIK=$1
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/wayland_lib.sh"
. "$(dirname "$0")/idle_lib.sh"
wl_init "$TOVRIK" || exit 1
cp "$TOVRIK_IDLE" "$WL_WORK/bin/tovrik-idle"
chmod 755 "$WL_WORK/bin/tovrik-idle"
wl_start_sway 1 "output HEADLESS-1 mode 800x600 position 0 0 scale 1" || exit 1
wl_fresh_settings
mkdir -p "$WL_WORK/system"
rc=$WL_WORK/home/.config/kscreenlockerrc

# locker_settings TEXT: the user's kscreenlockerrc, written anew and renamed
# over the old one as KDE writes it.
locker_settings() {
  printf '%s\n' "$1" >"$rc.new" && chown "$WL_USER:" "$rc.new" && mv "$rc.new" "$rc"
}
says() { # says LINE: the launcher's log holds the line, within 30 s
  poll 30 grep -qxF -- "tovrik-idle: $1" "$IDLE_LOG" || { echo "  not said: $1"; show_idle_log; return 1; }
}
# saver_between FROM TO: the saver started between the two tick counts.
saver_between() {
  local saver
  saver=$(started_ticks "${SAVER_PID:-0}")
  [ -n "$saver" ] && [ "$saver" -ge "$1" ] && [ "$saver" -lt "$2" ] ||
    { echo "  the saver started at ${saver:-?} ticks, not in [$1, $2)"; return 1; }
}

# Three minutes: the saver a minute before, after 120 s; long enough that a
# saver that came by that delay could not be mistaken, on however slow a
# machine, for one that came by the next.
locker_settings $'[Daemon]\nTimeout=3'
IDLE_LOG=$WL_WORK/idle.log
wl_spawn IDLE_PID "$IDLE_LOG" XDG_CURRENT_DESKTOP=KDE XDG_CONFIG_DIRS="$WL_WORK/system" tovrik-idle
launched=$(started_ticks "$IDLE_PID")
check "KDE Plasma's 180 s: a minute before it" \
  says "the saver starts after 120 idle seconds, a minute before KDE Plasma locks the screen after 180"

# Six seconds, while no idle time has been told yet: the saver after 3 s.
changed=$(now_ticks)
locker_settings $'[Daemon]\nTimeout=0.1'
check "the file written anew: the new delay is told" says "the desktop's settings changed: the saver starts \
after 3 idle seconds, half of the 6 after which KDE Plasma locks the screen"
hz=$(getconf CLK_TCK)
check "the saver comes" wait_saver 60
check "... after the new delay from the change, before the old one from the start" \
  saver_between $((changed + 3 * hz)) $((launched + 120 * hz))
finish
