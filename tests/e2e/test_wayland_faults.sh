#!/usr/bin/env bash
# The saver's Wayland connection under faults of what sits at WAYLAND_DISPLAY
# (a socket that never answers, sends what is no message, reports a protocol
# error or hangs up; no runtime folder): each ends it within a few seconds
# with status 1 and one line naming the fault. A WAYLAND_DISPLAY naming no
# socket beside a working X server leaves the saver on X11, as the dialog is;
# a lost X server ends it with status 1 and one line, SIGPIPE being ignored.
set -u
TOVRIK=$1
here=$(dirname "$0")
. "$here/lib.sh"

FAKE=       # the fake compositor of the running case
APP=        # the saver of the running case
faults_cleanup() {
  end_process "$APP" "$FAKE"
  e2e_cleanup
}
trap faults_cleanup EXIT

# start_fake MODE: a fake compositor in that mode at $XDG_RUNTIME_DIR/fake-MODE.
start_fake() {
  local socket=$XDG_RUNTIME_DIR/fake-$1
  python3 "$here/fake_compositor.py" "$socket" "$1" &
  FAKE=$!
  poll 30 test -S "$socket" || { echo "  the fake compositor did not start"; return 1; }
}

# one_line_naming FILE PATTERN: the file holds exactly one line, starting
# "tovrik: " and matching the pattern.
one_line_naming() {
  local lines
  lines=$(wc -l <"$1")
  [ "$lines" -eq 1 ] && head -n 1 "$1" | grep -q "^tovrik: .*$2" && return 0
  echo "  $lines lines:"
  sed 's/^/  | /' "$1" | head -n 5
  return 1
}

# ends_with_line STATUS PATTERN FILE: the saver ends within 30 s (its own
# deadline for an answer being 5 s) with that status and, on standard error
# (FILE), one line matching the pattern.
ends_with_line() {
  ends_within "$APP" 30 || { echo "  still running after 30 s"; APP=; return 1; }
  APP=
  [ "$ENDED_STATUS" -eq "$1" ] || { echo "  status $ENDED_STATUS"; sed 's/^/  | /' "$3"; return 1; }
  one_line_naming "$3" "$2"
}

# --- What sits at WAYLAND_DISPLAY -----------------------------------------------
# mode (of the fake compositor; - for none) | WAYLAND_DISPLAY | the line names
CASES=(
  "silent|fake-silent|did not answer within 5 seconds"
  "garbage|fake-garbage|did not answer within 5 seconds"
  "malformed|fake-malformed|sent a message that could not be read"
  "registry-error|fake-registry-error|protocol error on wl_registry@2 (code 0)"
  "display-error|fake-display-error|protocol error on wl_display@1 (code 1)"
  "hang-up|fake-hang-up|connection to the Wayland compositor was lost"
  "-|tovrik-no-such-socket|could be reached at $XDG_RUNTIME_DIR/tovrik-no-such-socket"
)
fresh_config
for row in "${CASES[@]}"; do
  IFS='|' read -r mode name line <<<"$row"
  err=$E2E_TMP/$name.err
  [ "$mode" = - ] || check "a fake compositor ($mode) listens" start_fake "$mode"
  env -u DISPLAY WAYLAND_DISPLAY="$name" "$TOVRIK" /s 2>"$err" &
  APP=$!
  check "${mode/#-/no socket}: '/s' ends with status 1 and one line naming the fault" \
    ends_with_line 1 "$line" "$err"
  end_process "$FAKE"
  FAKE=
done

# Without a runtime folder the library finds no socket: one line of ours only.
err=$E2E_TMP/no-runtime.err
env -u DISPLAY -u XDG_RUNTIME_DIR WAYLAND_DISPLAY=wayland-0 "$TOVRIK" /s 2>"$err" &
APP=$!
check "XDG_RUNTIME_DIR unset: '/s' ends with status 1 and one line naming it" \
  ends_with_line 1 "XDG_RUNTIME_DIR is not set" "$err"

# --- A stale WAYLAND_DISPLAY beside a working X server -------------------------
start_xvfb 800x600x24 || exit 1
screenshot() { import -window root "$1" 2>/dev/null; }
saver_window() { timeout 30 xdotool search --sync --onlyvisible --class tovrik 2>/dev/null | head -n 1; }
shown() { [ -n "$(saver_window)" ] || { echo "  no saver window"; return 1; }; }
lit() { lit_in_time 30 screenshot 800x600+0+0; }
# SIGPIPE (13) ignored: bit 12 of the process's mask of ignored signals.
ignores_sigpipe() {
  local mask
  mask=$(awk '$1 == "SigIgn:" {print $2}' "/proc/$APP/status" 2>/dev/null)
  [ -n "$mask" ] || { echo "  the saver ended"; return 1; }
  (( (16#$mask >> 12) & 1 )) || { echo "  SigIgn $mask"; return 1; }
}
# key_ends_it ERRFILE: a key ends the saver within 30 s, with status 0 and
# nothing on standard error.
key_ends_it() {
  xdotool key space
  ends_within "$APP" 30 || { echo "  still running"; APP=; return 1; }
  APP=
  [ "$ENDED_STATUS" -eq 0 ] && [ ! -s "$1" ] && return 0
  echo "  status $ENDED_STATUS"
  sed 's/^/  | /' "$1"
  return 1
}
err=$E2E_TMP/stale.err
WAYLAND_DISPLAY=tovrik-no-such-socket "$TOVRIK" /s 2>"$err" &
APP=$!
check "a stale WAYLAND_DISPLAY: '/s' shows its window on the X server" shown
check "a stale WAYLAND_DISPLAY: the window shows something lit" lit
check "the saver ignores SIGPIPE" ignores_sigpipe
check "a key ends it with status 0 and nothing on standard error" key_ends_it "$err"

# Asked for Wayland by the platform, the saver does not fall back.
err=$E2E_TMP/platform.err
QT_QPA_PLATFORM=wayland WAYLAND_DISPLAY=tovrik-no-such-socket "$TOVRIK" /s 2>"$err" &
APP=$!
check "QT_QPA_PLATFORM=wayland and a stale WAYLAND_DISPLAY: status 1 and one line" \
  ends_with_line 1 "no Wayland compositor could be reached" "$err"

# --- The X server lost while the saver draws -------------------------------------
err=$E2E_TMP/lost.err
"$TOVRIK" /s 2>"$err" &
APP=$!
check "the saver shows its window on X11" shown
check "the saver ignores SIGPIPE" ignores_sigpipe
kill -9 "$XVFB_PID"
{ wait "$XVFB_PID"; } 2>/dev/null
check "the X server lost: status 1 and one line" \
  ends_with_line 1 "the connection to the display was lost" "$err"
stop_xvfb

# A server that stops reading while it still holds the connection open: the
# saver's next write fails at once (where SIGPIPE would end it, status 141)
# while no read sees the end. A proxy of our own between the saver and Xvfb,
# on a display number it locks as X servers do, stops reading on SIGUSR1.
start_xvfb 800x600x24 || exit 1
x_proxy() { # x_proxy UPSTREAM_SOCKET: prints its display number, then serves
  exec python3 - "$1" <<'PY'
import os, selectors, signal, socket, sys
upstream_path = sys.argv[1]
deaf = False  # asked to stop reading
reading = True
def stop_reading(*_):
    global deaf
    deaf = True
signal.signal(signal.SIGUSR1, stop_reading)
signal.signal(signal.SIGTERM, lambda *_: sys.exit(0))
for n in range(600 + os.getpid() % 300, 1000):
    lock, path = "/tmp/.X%d-lock" % n, "/tmp/.X11-unix/X%d" % n
    try:
        fd = os.open(lock, os.O_CREAT | os.O_EXCL | os.O_WRONLY, 0o444)
    except FileExistsError:
        continue
    os.write(fd, b"%10d\n" % os.getpid())
    os.close(fd)
    if os.path.exists(path):
        os.unlink(lock)
        continue
    break
else:
    sys.exit("no free display number")
server = socket.socket(socket.AF_UNIX)
try:
    server.bind(path)
    server.listen(1)
    print(n, flush=True)
    client, _ = server.accept()
    upstream = socket.socket(socket.AF_UNIX)
    upstream.connect(upstream_path)
    selector = selectors.DefaultSelector()
    selector.register(client, selectors.EVENT_READ, upstream)
    selector.register(upstream, selectors.EVENT_READ, client)
    while True:
        if deaf and reading:
            reading = False
            # The client's writes fail from now on. What it wrote before still
            # goes on, and the answers to it still come back, so that no wait
            # of the client for an answer is left hanging; no end of the
            # connection is ever seen.
            client.shutdown(socket.SHUT_RD)
            selector.unregister(client)
            client.setblocking(False)
            while True:
                try:
                    data = client.recv(65536)
                except BlockingIOError:
                    break
                if not data:
                    break
                upstream.sendall(data)
        for key, _ in selector.select(timeout=0.1):
            data = key.fileobj.recv(65536)
            if not data:
                sys.exit(0)
            key.data.sendall(data)
finally:
    os.unlink(path)
    os.unlink(lock)
PY
}
err=$E2E_TMP/deaf.err
x_proxy "/tmp/.X11-unix/X${DISPLAY#:}" >"$E2E_TMP/proxy" &
FAKE=$!
check "a proxy X server listens" poll 30 test -s "$E2E_TMP/proxy"
DISPLAY=:$(cat "$E2E_TMP/proxy") "$TOVRIK" /s 2>"$err" &
APP=$!
check "the saver shows its window through the proxy" shown
kill -USR1 "$FAKE"
check "the server stops reading: status 1 and one line, no SIGPIPE" \
  ends_with_line 1 "the connection to the display was lost" "$err"
end_process "$FAKE"
FAKE=
finish
