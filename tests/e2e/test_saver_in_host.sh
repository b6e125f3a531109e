#!/usr/bin/env bash
# The saver under the real saver host of the desktop (Debian's xscreensaver
# daemon) on Xvfb: listed as `tovrik /s`, it draws its circles into the host's
# window, makes no window of its own, and ends when the host deactivates it.
# The daemon refuses to run savers as root, so as root the test runs it as an
# unprivileged user of its own.
set -u
TOVRIK=$1
. "$(dirname "$0")/lib.sh"
# The daemon's home, the copy of the program and the daemon's files, in a
# folder of /tmp itself, which any user may enter: the test's scratch folder
# may lie under a TMPDIR that the unprivileged user cannot enter.
work=$(mktemp -d /tmp/tovrik-e2e-host.XXXXXX)
chmod 755 "$work"
cleanup() {
  end_process "${SAVER:-}" "${DAEMON:-}"
  rm -rf "$work"
  e2e_cleanup
}
trap cleanup EXIT

# A copy of the program that any user may run, named as the host's list names it.
mkdir -p "$work/bin" "$work/home" "$work/runtime"
chmod 700 "$work/runtime"
cp "$TOVRIK" "$work/bin/tovrik"
chmod 755 "$work/bin" "$work/bin/tovrik"
# No fading in or out: the host shows the saver and ends it at once.
printf '%s\n' 'mode:		one' 'selected:	0' 'lock:		False' 'splash:		False' \
  'fade:		False' 'unfade:		False' 'timeout:	1:00:00' 'programs:	tovrik /s' \
  >"$work/home/.xscreensaver"

as_user=()
if [ "$(id -u)" -eq 0 ]; then
  user=$(unprivileged_user) || exit 1
  chown -R "$user:" "$work/home" "$work/runtime"
  as_user=(setpriv --reuid="$(id -u "$user")" --regid="$(id -g "$user")" --clear-groups)
fi
host_env() {
  "${as_user[@]}" env -i -C "$work/home" HOME="$work/home" PATH="$work/bin:/usr/bin:/bin" DISPLAY="$DISPLAY" \
    XDG_CONFIG_HOME="$work/home/.config" XDG_RUNTIME_DIR="$work/runtime" ${ASAN_OPTIONS:+ASAN_OPTIONS=$ASAN_OPTIONS} "$@"
}

# The saver the daemon started: among the daemon's descendants (found by
# parent ids, never by name across the machine), the one run as `tovrik /s`.
saver_pid() {
  local pid
  for pid in $(descendants "$DAEMON"); do
    tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null | grep -Eq "^($work/bin/)?tovrik /s \$" &&
      echo "$pid" && return 0
  done
  return 1
}

start_xvfb 1024x768x24 || exit 1
host_env xscreensaver -no-splash >"$work/daemon.log" 2>&1 &
DAEMON=$!
ready() {
  local i
  for i in $(seq 150); do
    host_env xscreensaver-command -version >/dev/null 2>&1 && return 0
    sleep 0.2
  done
  cat "$work/daemon.log"
  return 1
}
check "the host's daemon runs" ready

activated() {
  host_env xscreensaver-command -activate >/dev/null || return 1
  local i
  for i in $(seq 300); do
    SAVER=$(saver_pid) && return 0
    sleep 0.1
  done
  echo "  no saver started"; cat "$work/daemon.log"
  return 1
}
check "activating the host starts 'tovrik /s'" activated

in_host_window() { # the saver was handed the window it draws in
  tr '\0' '\n' <"/proc/$SAVER/environ" | grep -q '^XSCREENSAVER_WINDOW=.'
}
check "the saver was given the host's window" in_host_window

# circles_shown_now: a fresh screenshot shows at least five isolated circles
# of the first-run size, 21x21 (of the 20 at random places, two that overlap
# form a larger shape).
circles_shown_now() {
  local shot=$E2E_TMP/host-$RANDOM.png
  import -window root "$shot" 2>/dev/null || return 1
  [ "$(convert "$shot" -colorspace gray -threshold 0 \
    -define connected-components:verbose=true -connected-components 8 null: |
    awk '$NF ~ /(255|white)/ && $2 ~ /^21x21\+/' | wc -l)" -ge 5 ]
}
# Within 60 s: how long the first frame takes on a slow machine.
check "circles of the first-run size show in the host's window" poll 60 circles_shown_now

no_window_of_ours() {
  ! xwininfo -root -tree | grep -qi '"tovrik"\|Товрики\|Qt '
}
check "no top-level window of ours is on the display" no_window_of_ours

# The host signals the saver a second or two after it is told to deactivate
# (measured here: 1.0 to 1.8 s, more under the sanitizers); the signal itself
# ends the saver at once, which test_saver_host_window checks to the second.
host_env xscreensaver-command -deactivate >/dev/null
check "deactivating the host ends the saver" wait_gone "$SAVER" 30

finish
