#!/usr/bin/env bash
# The README's recipe for plain X11 with xss-lock, run as it is written:
#   xset s 300 300
#   xss-lock -n 'tovrik /s' -- i3lock -n &
# with the times shortened. After the idle time the X server's screen saver
# starts and xss-lock runs the saver, which shows over the desktop; a key ends
# it; when nobody comes back during the cycle, xss-lock starts i3lock and the
# saver ends; once unlocked, the desktop shows and no saver runs.
# `loginctl lock-session` locks too. xss-lock needs a logind session of its
# own process: the real systemd-logind runs on a system bus of the test's own,
# in a mount namespace with a fresh /run that holds one session whose leader
# is the process that becomes xss-lock; where no namespace can be made, where
# logind does not take the session up (or with RECIPE_LOGIN1=stand-in), a
# stand-in for logind answers the same calls.
set -u
TOVRIK=$1
here=$(dirname "$0")
. "$here/lib.sh"
. "$here/idle_lib.sh"
. "$here/recipe_lib.sh"
# The recipe's 300 seconds of idle time and of cycle, shortened. After a key
# the server's screen saver stays off for this long, in which the desktop is
# looked for: a generous bound for a screenshot of Xvfb.
T=10
SESSION_ID=7
XSS='' LOGIND='' STAND_IN=''
trap 'end_process "$XSS" "$LOGIND" "$STAND_IN" "${SYSTEM_BUS_PID:-}" "${BUS_PID:-}"; e2e_cleanup' EXIT

fresh_config
framed_settings
start_xvfb || exit 1
recipe_bin "$TOVRIK"
recipe_x_desktop
start_session_bus || exit 1
check "a system bus runs" start_system_bus

# xss-lock waits in the process that becomes it until logind knows that
# process as its session's leader. The command line is the recipe's.
go=$E2E_TMP/go
mkfifo "$go"
XSS_LOG=$E2E_TMP/xss-lock.log
sh -c 'read -r _ <"$1"; shift; exec "$@"' _ "$go" xss-lock -n 'tovrik /s' -- i3lock -n >"$XSS_LOG" 2>&1 &
XSS=$!

login1() {
  gdbus call --system --dest org.freedesktop.login1 --object-path /org/freedesktop/login1 \
    --method "org.freedesktop.login1.Manager.$1" "${@:2}" 2>/dev/null
}
session_of_xss() { login1 GetSessionByPID "$XSS" | grep -q "objectpath '/org/freedesktop/login1/session/"; }
# stand_in: logind's stand-in, which knows the process as its session's leader.
stand_in() {
  /usr/bin/python3 "$here/recipe_login1.py" "$XSS" >"$E2E_TMP/login1.log" 2>&1 &
  STAND_IN=$!
  LOGIND_LOG=$E2E_TMP/login1.log
  SESSION_ID=1
}
if [ "${RECIPE_LOGIN1:-}" != stand-in ] && unshare --mount true 2>/dev/null; then
  # The session as logind keeps it in /run across its own restarts.
  unshare --mount sh -c '
    mount -t tmpfs tmpfs /run && mkdir -p /run/systemd/sessions /run/systemd/users &&
    printf "%s\n" "UID=$1" "USER=$2" ACTIVE=1 STATE=active REMOTE=0 TYPE=x11 CLASS=user \
      "SCOPE=session-$3.scope" "LEADER=$4" >"/run/systemd/sessions/$3" &&
    printf "%s\n" "NAME=$2" STATE=active "SESSIONS=$3" >"/run/systemd/users/$1" &&
    exec /lib/systemd/systemd-logind' _ "$(id -u)" "$(id -un)" "$SESSION_ID" "$XSS" \
    >"$E2E_TMP/logind.log" 2>&1 &
  LOGIND=$!
  LOGIND_LOG=$E2E_TMP/logind.log
  if poll 30 session_of_xss; then
    echo "note: the real systemd-logind"
  else
    echo "note: systemd-logind does not take up the session; logind's stand-in instead:"
    sed 's/^/    | /' "$LOGIND_LOG"
    end_process "$LOGIND"
    LOGIND=
    stand_in
  fi
else
  stand_in
  echo "note: logind's stand-in"
fi
logind_knows_xss() { poll 30 session_of_xss || { sed 's/^/    | /' "$LOGIND_LOG"; return 1; }; }
check "logind finds a session for the process that becomes xss-lock" logind_knows_xss

# The recipe's first line, then input, then xss-lock.
check "xset s $T $T" xset s "$T" "$T"
input_at=$(now_ticks)
xdotool mousemove 500 400
echo >"$go"

xss_runs() { process_alive "$XSS" || { echo "  xss-lock ended:"; sed 's/^/    | /' "$XSS_LOG"; return 1; }; }
saver_of_xss() { SAVER=$(recipe_find "$XSS" "$RECIPE_BIN/tovrik" | head -n 1) && [ -n "$SAVER" ]; }
# saver_comes: within 60 s xss-lock runs the saver, not before the idle time
# since the input at input_at, and it shows.
saver_comes() {
  poll 60 saver_of_xss || { echo "  no saver below xss-lock"; xss_runs; return 1; }
  recipe_started_after "$SAVER" "$input_at" "$T" && recipe_x_saver_shows
}
i3lock_of_xss() { LOCKER=$(recipe_find "$XSS" /usr/bin/i3lock | head -n 1) && [ -n "$LOCKER" ]; }
# The user comes back: a key, typed into whatever holds the keyboard.
key() {
  input_at=$(now_ticks)
  xdotool key --delay 100 "$@"
}
no_saver() { recipe_none "$XSS" "$RECIPE_BIN/tovrik" || { echo "  a saver runs: $(recipe_find "$XSS" "$RECIPE_BIN/tovrik")"; return 1; }; }

# --- The idle time, then a key ----------------------------------------------------
SAVER=
check "after the idle time xss-lock runs the saver, which shows" saver_comes
recipe_keep_shot "$RECIPE_SHOT" xss-lock-saver
first=$SAVER
key x
check "a key ends the saver" wait_gone "${first:-0}" 30
check "the desktop shows" recipe_x_desktop_shows
check "xss-lock goes on" xss_runs

# --- The cycle: the locker ---------------------------------------------------------
SAVER=
check "after the idle time the saver comes again" saver_comes
second=$SAVER
LOCKER=
locker_comes() {
  poll 60 i3lock_of_xss || { echo "  no i3lock below xss-lock"; xss_runs; return 1; }
  recipe_started_after "$LOCKER" "$input_at" $((2 * T))
}
check "after the cycle xss-lock starts i3lock" locker_comes
check "the saver ends" wait_gone "${second:-0}" 30
check "i3lock's screen alone shows" recipe_x_i3lock_shows
recipe_keep_shot "$RECIPE_SHOT" xss-lock-locked

# unlock: the user types (into i3lock), and the locker ends, as at the right
# password.
unlock() {
  key p a s s
  kill -TERM "$LOCKER"
  wait_gone "$LOCKER" 30
}
check "the user types and i3lock ends" unlock
check "the desktop shows after the unlock" recipe_x_desktop_shows
recipe_keep_shot "$RECIPE_SHOT" xss-lock-unlocked
check "and no saver runs" no_saver
check "xss-lock goes on after the unlock" xss_runs

# --- loginctl lock-session -----------------------------------------------------------
# The server's screen saver off, so that only the request can start the
# locker. loginctl refuses to run on a machine not booted by systemd (as a
# container may be), so the request it sends is sent with gdbus.
LOCKER=
check "xset s off" xset s off
lock_session() { login1 LockSession "$SESSION_ID" >/dev/null; }
check "loginctl lock-session (the Manager's LockSession)" lock_session
check "xss-lock starts i3lock" poll 30 i3lock_of_xss
check "i3lock's screen alone shows" recipe_x_i3lock_shows
check "the user types and i3lock ends" unlock
check "the desktop shows after the unlock" recipe_x_desktop_shows
recipe_keep_shot "$RECIPE_SHOT" xss-lock-session-unlocked
check "and no saver runs" no_saver
finish
