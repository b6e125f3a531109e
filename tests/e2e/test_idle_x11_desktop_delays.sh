#!/usr/bin/env bash
# tovrik-idle's delay beside the screen locking of KDE Plasma and the
# screensaver of MATE, as their settings are kept (kscreenlockerrc files, MATE's
# GSettings in a key file), on an X display: with no --delay, its line tells
# the delay it chose and the X server's screen-saver timeout is set to it; a
# kscreenlockerrc written anew while it runs is told in a line and becomes the
# server's timeout; the saver starts after the chosen delay; the monitors of
# the settings end with the launcher.
set -u
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/idle_lib.sh"
: "${TOVRIK_IDLE:?the tovrik-idle program}"

unset XDG_CURRENT_DESKTOP XDG_SESSION_DESKTOP DESKTOP_SESSION KDE_FULL_SESSION GNOME_DESKTOP_SESSION_ID
fresh_config
scratch_dir SYSTEM_CONFIG
export XDG_CONFIG_DIRS=$SYSTEM_CONFIG GSETTINGS_BACKEND=keyfile
start_xvfb 640x480x24 -br || exit 1
start_session_bus || exit 1
cleanup() {
  stop_idle
  end_process "${BUS_PID:-}"
  e2e_cleanup
}
trap cleanup EXIT

server_timeout() { xset q | sed -n 's/^ *timeout: *\([0-9]*\).*/\1/p'; }
timeout_is() {
  poll 30 test "$(server_timeout)" = "$1" || { echo "  the server's timeout is $(server_timeout), not $1"; return 1; }
}
says() { # says LINE: the launcher's log holds the line, within 30 s
  poll 30 grep -qxF -- "tovrik-idle: $1" "$IDLE_LOG" || { echo "  not said: $1"; show_idle_log; return 1; }
}
# locker_settings TEXT: the user's kscreenlockerrc, written anew and renamed
# over the old one as KDE writes it.
locker_settings() {
  printf '%s\n' "$1" >"$XDG_CONFIG_HOME/kscreenlockerrc.new" &&
    mv "$XDG_CONFIG_HOME/kscreenlockerrc.new" "$XDG_CONFIG_HOME/kscreenlockerrc"
}
launch() { # launch DESKTOP: the launcher in a session of that desktop, its idle time counting from now
  xdotool mousemove 5 5
  XDG_CURRENT_DESKTOP=$1 start_idle
}

# KDE Plasma's defaults, with no kscreenlockerrc: it locks after 5 minutes.
launch KDE
check "KDE Plasma's defaults: 240 s, a minute before it locks the screen" \
  says "the saver starts after 240 idle seconds, a minute before KDE Plasma locks the screen after 300"
check "... which is the server's timeout" timeout_is 240
stop_idle

# A timeout short enough for the test, in minutes as KDE keeps it.
locker_settings $'[Daemon]\nTimeout=0.2'
launch KDE
check "KDE Plasma's 12 s: half of it" \
  says "the saver starts after 6 idle seconds, half of the 12 after which KDE Plasma locks the screen"
check "... which is the server's timeout" timeout_is 6
check "the saver starts after it" wait_saver 60
check "the saver ended, with input" end_saver_with_input
locker_settings $'[Daemon]\nTimeout=0.1'
check "a kscreenlockerrc written anew is told" says "the desktop's settings changed: the saver starts after \
3 idle seconds, half of the 6 after which KDE Plasma locks the screen"
check "... and its delay is the server's timeout" timeout_is 3
check "the saver starts after the new delay" wait_saver 60
stop_idle

locker_settings $'[Daemon]\nAutolock=false\nTimeout=1'
launch KDE
check "KDE Plasma's automatic lock off: 300 s" \
  says "the saver starts after 300 idle seconds: KDE Plasma never locks the screen"
check "... which is the server's timeout" timeout_is 300
stop_idle

# Not a KDE Plasma session: its files are not looked at.
launch sway
check "another desktop: 300 s, no KDE Plasma" says "the saver starts after 300 idle seconds"
stop_idle

# MATE's defaults: its screensaver after 5 minutes, which locks at once.
launch MATE
check "MATE's defaults: 240 s, a minute before its screensaver" says "the saver starts after 240 idle seconds, \
a minute before MATE starts its screensaver after 300 and locks it at once"
check "... which is the server's timeout" timeout_is 240
stop_idle
gsettings set org.mate.session idle-delay 1
launch MATE
check "MATE's 1 minute: half of it" says "the saver starts after 30 idle seconds, half of the 60 after which \
MATE starts its screensaver and locks it at once"
gsettings set org.mate.screensaver idle-activation-enabled false
check "MATE's screensaver turned off while it runs: told" \
  says "the desktop's settings changed: the saver starts after 300 idle seconds: MATE never starts its screensaver"
check "... and its delay is the server's timeout" timeout_is 300

# The settings' monitors are the launcher's children and end with it, even
# when it is killed outright.
monitors=$(pgrep -P "$IDLE_PID" -x gsettings | tr '\n' ' ')
check "the launcher watches MATE's settings" test -n "$monitors"
kill -KILL "$IDLE_PID"
wait "$IDLE_PID" 2>/dev/null
monitors_gone() { local pid; for pid in $monitors; do wait_gone "$pid" 10 || return 1; done; }
check "... and its monitors end when it is killed" monitors_gone
IDLE_PID=
finish
