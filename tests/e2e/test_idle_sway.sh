#!/usr/bin/env bash
# tovrik-idle under headless sway, whose idle time it reads through the idle
# protocol sway offers: it starts the saver after the delay (not before) and
# again after a key ended it; a window held awake by an idle inhibitor keeps
# it off until the inhibitor goes; a second launcher for the same compositor
# is refused, however WAYLAND_DISPLAY names it, and so is one whose lock
# has no place or is a link; SIGTERM ends the launcher and
# its saver; and the compositor going away ends it with status 1 and one line.
# A stand-in compositor shows the standard idle protocol, preferred where both
# are offered, a seat that comes late, and a compositor with neither protocol.
set -u
TOVRIK=$1
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/wayland_lib.sh"
. "$(dirname "$0")/idle_lib.sh"
wl_init "$TOVRIK" || exit 1
# The launcher runs the saver beside it, as the session's user.
cp "$TOVRIK_IDLE" "$WL_WORK/bin/tovrik-idle"
chmod 755 "$WL_WORK/bin/tovrik-idle"
wl_start_sway 1 "output HEADLESS-1 mode 800x600 position 0 0 scale 1" || exit 1
wl_fresh_settings
DELAY=2
shots=$WL_WORK/shots
# The idle protocol the launcher takes: the standard one where sway offers
# it (as newer releases do), else the older one.
offered=$(wl_globals)
IDLE_PROTOCOL=org_kde_kwin_idle
grep -qx ext_idle_notifier_v1 <<<"$offered" && IDLE_PROTOCOL=ext_idle_notifier_v1
grep -qx "$IDLE_PROTOCOL" <<<"$offered" || { echo "sway offers no idle protocol"; exit 1; }

# start_launcher [NAME=VALUE...]: tovrik-idle --delay DELAY as the session's
# user (with TOVRIK_DEBUG=1 unless the arguments say otherwise) in a process
# group of its own; its id in IDLE_PID, its output in IDLE_LOG.
start_launcher() {
  IDLE_LOG=$WL_WORK/idle-$RANDOM$RANDOM.log
  wl_spawn IDLE_PID "$IDLE_LOG" TOVRIK_DEBUG=1 "$@" tovrik-idle --delay "$DELAY"
}
stop_launcher() {
  wl_stop "${IDLE_PID:-}"
  IDLE_PID=
}
logged() { grep -qF -- "$1" "$IDLE_LOG"; }
launcher_runs() { process_alive "$IDLE_PID" || { echo "  the launcher ended:"; show_idle_log; return 1; }; }

# started_after_delay: the saver started at least the delay after the
# launcher did.
started_after_delay() {
  local launcher saver
  launcher=$(started_ticks "$IDLE_PID") saver=$(started_ticks "${SAVER_PID:-0}")
  [ -n "$launcher" ] && [ -n "$saver" ] &&
    [ $((saver - launcher)) -ge $((DELAY * $(getconf CLK_TCK))) ] ||
    { echo "  started ${launcher:-?} and ${saver:-?} ticks after boot"; return 1; }
}

# shows_saver: within 30 s a screenshot of the output is mostly black with
# lit pixels on it, as the saver shows it (the background is grey).
shows_saver() {
  local shot=$shots/saver.png i
  for i in $(seq 30); do
    if wl_shot HEADLESS-1 "$shot" && awk -v s="$(wl_black_share "$shot")" 'BEGIN { exit !(s > 0.5) }' &&
      [ "$(convert "$shot" -colorspace gray -format '%[fx:maxima]' info:)" != 0 ]; then
      return 0
    fi
    sleep 1
  done
  echo "  the output does not show the saver"
  return 1
}

# other_saver PID: a saver other than PID runs; its id in SAVER_PID.
other_saver() {
  local pid
  pid=$(idle_saver) && [ "$pid" != "$1" ] && SAVER_PID=$pid
}

# lock_not_inherited: the saver holds no descriptor of the launcher's lock file.
lock_not_inherited() {
  local held
  held=$(ls -l "/proc/$SAVER_PID/fd" 2>/dev/null | grep -F 'tovrik-idle-')
  [ -z "$held" ] || { echo "  the saver holds: $held"; return 1; }
}

# --- Idle, a key, idle again ---------------------------------------------------
start_launcher
check "it reads the idle time from $IDLE_PROTOCOL, which sway offers" poll 30 logged "tovrik-idle: idle time from $IDLE_PROTOCOL"
check "after the delay it starts the saver" wait_saver 60
check "not before the delay" started_after_delay
check "the saver shows on the output" shows_saver
check "the saver holds no descriptor of the lock file" lock_not_inherited
first=${SAVER_PID:-}
wl_as wtype -s 800 x
check "a key ends the saver" wait_gone "${first:-0}" 30
check "the launcher goes on" launcher_runs
check "after the next delay it starts the saver again" poll 60 other_saver "${first:-none}"
check "the saver shows again" shows_saver

# --- Launchers refused ------------------------------------------------------------
# A second launcher for the same compositor, however WAYLAND_DISPLAY names it:
# its socket's name, its path, its path with no runtime folder of the user's,
# and a link to the socket. The lock is the socket's own, beside it.
run=$WL_WORK/run
mkdir -p "$WL_WORK/links"
ln -s "$run/$WAYLAND_DISPLAY" "$WL_WORK/links/linked"
refusals=(
  # environment                                        | the one line
  "WAYLAND_DISPLAY=$WAYLAND_DISPLAY                     | tovrik-idle already runs for the Wayland compositor $WAYLAND_DISPLAY"
  "WAYLAND_DISPLAY=$run/$WAYLAND_DISPLAY                | tovrik-idle already runs for the Wayland compositor $run/$WAYLAND_DISPLAY"
  "XDG_RUNTIME_DIR= WAYLAND_DISPLAY=$run/$WAYLAND_DISPLAY | tovrik-idle already runs for the Wayland compositor $run/$WAYLAND_DISPLAY"
  "WAYLAND_DISPLAY=$WL_WORK/links/linked                | tovrik-idle already runs for the Wayland compositor $WL_WORK/links/linked"
)
for row in "${refusals[@]}"; do
  env=$(echo "${row%%|*}" | xargs) line=$(echo "${row#*|}" | sed 's/^ *//')
  out=$WL_WORK/refused-$RANDOM.log
  # shellcheck disable=SC2086
  wl_spawn refused "$out" $env tovrik-idle --delay "$DELAY"
  if wait_gone "$refused" 30; then
    { wait "$refused"; } 2>/dev/null
    status=$?
  else
    status=running
  fi
  wl_stop "$refused"
  check "$env: the launcher is refused (status $status)" test "$status" = 1
  check "$env: with one line saying why" test "$(cat "$out")" = "tovrik-idle: $line"
done
check "the first launcher goes on" launcher_runs

# --- SIGTERM -------------------------------------------------------------------------
saver=$(idle_saver || true)
check "a saver runs before SIGTERM" test -n "$saver"
kill -TERM "$IDLE_PID"
check "SIGTERM ends the launcher" wait_gone "$IDLE_PID" 30
check "and the saver" wait_gone "${saver:-0}" 30
stop_launcher

# --- An idle inhibitor on a visible window ------------------------------------------
APP_ID=tovrik-idle-film
wl_spawn FOOT "$WL_WORK/foot.log" foot --app-id="$APP_ID" sleep 600
foot_view() { wl_msg -t get_tree -r | jq -e --arg id "$APP_ID" '.. | objects | select(.app_id? == $id)'; }
foot_shown() { foot_view >/dev/null; }
# (a terminal's first start on a new or loaded machine may take a while)
foot_within() { poll "$1" foot_shown || { echo "  no window; the terminal's output:"; sed 's/^/  | /' "$WL_WORK/foot.log"; return 1; }; }
check "a window with an idle inhibitor shows" foot_within 60
inhibited() { foot_view | jq -e '.inhibit_idle == true and .idle_inhibitors.user == "open"' >/dev/null; }
inhibit() { wl_msg "[app_id=$APP_ID] inhibit_idle open" >/dev/null 2>&1 && inhibited; }
check "sway holds the window's inhibitor active" poll 30 inhibit
start_launcher
check "the launcher starts" poll 30 logged "idle time from $IDLE_PROTOCOL"
held_off() { launcher_runs && no_saver_runs; }
check "no saver starts while the inhibitor holds (three delays)" holds_for $((3 * DELAY + 1)) held_off
check "the inhibitor is still active" inhibited
wl_msg "[app_id=$APP_ID] inhibit_idle none" >/dev/null
check "once it is gone, the saver starts" wait_saver 60
check "and shows over the window" shows_saver
stop_launcher
wl_stop "$FOOT"

# --- The standard idle protocol, through a stand-in compositor ---------------------
# A compositor that offers a seat and the idle protocols the mode names, and
# tells each idle notification "idled" once its timeout has passed with no
# activity; SIGUSR1 stands for input (then "resumed", and the timeout counts
# again). What it is asked for goes to its output. Modes: "ext" (the standard
# protocol), "both" (that and the older one), "late-seat" (the standard one,
# its seat announced only after the client's first roundtrip), "none" (a seat
# only).
cat >"$WL_WORK/idle_compositor.py" <<'PY'
import os, selectors, signal, socket, struct, sys, time

path, mode = sys.argv[1], sys.argv[2]
SEAT, NOTIFIER = 1, 2  # global names
globals_now = [(SEAT, "wl_seat", 5)] if mode != "late-seat" else []
if mode in ("ext", "both", "late-seat"):
    globals_now.append((NOTIFIER, "ext_idle_notifier_v1", 1))
if mode == "both":
    globals_now.append((NOTIFIER + 1, "org_kde_kwin_idle", 1))
later = [(SEAT, "wl_seat", 5)] if mode == "late-seat" else []

def string(text):
    data = text.encode() + b"\0"
    return struct.pack("=I", len(data)) + data + b"\0" * (-len(data) % 4)

def message(obj, opcode, payload=b""):
    return struct.pack("=II", obj, (8 + len(payload)) << 16 | opcode) + payload

def say(line):
    print(line, flush=True)

class Client:
    def __init__(self, conn):
        self.conn, self.data, self.registry = conn, b"", None
        self.kinds = {1: "display"}
        self.notes = {}  # id -> [timeout, deadline, idle]
        self.seat_at = None

    def send(self, data):
        self.conn.sendall(data)

    def handle(self, obj, op, args):
        kind = self.kinds.get(obj)
        if kind == "display" and op == 0:  # sync
            (cb,) = struct.unpack("=I", args[:4])
            self.send(message(cb, 0, struct.pack("=I", 0)) + message(1, 1, struct.pack("=I", cb)))
        elif kind == "display" and op == 1:  # get_registry
            (self.registry,) = struct.unpack("=I", args[:4])
            self.kinds[self.registry] = "registry"
            for g in globals_now:
                self.announce(g)
            if later:
                self.seat_at = time.monotonic() + 1.5
        elif kind == "registry" and op == 0:  # bind(name, interface, version, id)
            (name, n) = struct.unpack("=II", args[:8])
            iface = args[8:8 + n - 1].decode()
            off = 8 + n + (-n % 4)
            (version, new) = struct.unpack("=II", args[off:off + 8])
            self.kinds[new] = iface
            say("bound %s" % iface)
        elif kind == "ext_idle_notifier_v1" and op == 1:  # get_idle_notification(id, timeout, seat)
            (new, timeout, seat) = struct.unpack("=III", args[:12])
            self.kinds[new] = "notification"
            self.notes[new] = [timeout, time.monotonic() + timeout / 1000, False]
            say("notification %d ms" % timeout)
        elif kind == "notification" and op == 0:  # destroy
            self.notes.pop(obj, None)

    def announce(self, g):
        self.send(message(self.registry, 0, struct.pack("=I", g[0]) + string(g[1]) + struct.pack("=I", g[2])))

    def read(self):
        chunk = self.conn.recv(4096)
        if not chunk:
            return False
        self.data += chunk
        while len(self.data) >= 8:
            obj, word = struct.unpack("=II", self.data[:8])
            size = word >> 16
            if len(self.data) < size:
                break
            self.handle(obj, word & 0xFFFF, self.data[8:size])
            self.data = self.data[size:]
        return True

    def tick(self, now):
        if self.seat_at is not None and now >= self.seat_at:
            self.seat_at = None
            for g in later:
                self.announce(g)
        for nid, note in self.notes.items():
            if not note[2] and now >= note[1]:
                note[2] = True
                self.send(message(nid, 0))
                say("idled")

    def activity(self, now):
        for nid, note in self.notes.items():
            if note[2]:
                self.send(message(nid, 1))
                say("resumed")
            note[1], note[2] = now + note[0] / 1000, False

clients = {}
sel = selectors.DefaultSelector()
server = socket.socket(socket.AF_UNIX)
server.bind(path)
server.listen()
sel.register(server, selectors.EVENT_READ)
signal.signal(signal.SIGTERM, lambda *_: sys.exit(0))
r, w = os.pipe()
os.set_blocking(w, False)
signal.set_wakeup_fd(w)
signal.signal(signal.SIGUSR1, lambda *_: None)
sel.register(r, selectors.EVENT_READ)
say("listening")
while True:
    for key, _ in sel.select(0.05):
        if key.fileobj is server:
            conn, _ = server.accept()
            clients[conn] = Client(conn)
            sel.register(conn, selectors.EVENT_READ)
        elif key.fileobj == r:
            if signal.SIGUSR1 in os.read(r, 64):
                for c in clients.values():
                    c.activity(time.monotonic())
        else:
            c = clients[key.fileobj]
            try:
                alive = c.read()
            except OSError:
                alive = False
            if not alive:
                sel.unregister(key.fileobj)
                key.fileobj.close()
                del clients[key.fileobj]
    now = time.monotonic()
    for c in list(clients.values()):
        try:
            c.tick(now)
        except OSError:
            pass
PY
# The launcher runs a stand-in saver beside it, which notes its id and waits
# (with the ending signals let through, as the saver does).
fake=$WL_WORK/fake
mkdir -p "$fake/bin" "$fake/run"
chmod 700 "$fake/run"
cp "$TOVRIK_IDLE" "$fake/bin/tovrik-idle"
cat >"$fake/bin/tovrik" <<PY
#!/usr/bin/python3
import os, signal, time
signal.pthread_sigmask(signal.SIG_UNBLOCK, [signal.SIGTERM, signal.SIGINT, signal.SIGHUP])
with open("$fake/started", "a") as f:
    f.write("%d\\n" % os.getpid())
time.sleep(600)
PY
chmod 755 "$fake/bin/tovrik"
# started_count N: the stand-in saver has been started N times.
started_count() { [ -f "$fake/started" ] && [ "$(wc -l <"$fake/started")" -ge "$1" ]; }
asked() { grep -qxF -- "$1" "$FAKE_LOG"; }
modes=(
  # mode       idle time from
  "ext         ext_idle_notifier_v1"
  "both        ext_idle_notifier_v1"
  "late-seat   ext_idle_notifier_v1"
)
for row in "${modes[@]}"; do
  read -r mode from <<<"$row"
  rm -f "$fake/run/sock" "$fake/started"
  FAKE_LOG=$fake/compositor-$mode.log
  /usr/bin/python3 "$WL_WORK/idle_compositor.py" "$fake/run/sock" "$mode" >"$FAKE_LOG" 2>&1 &
  fake_pid=$!
  poll 30 asked listening || echo "  the stand-in compositor did not start"
  IDLE_LOG=$fake/idle-$mode.log
  env -u DBUS_SESSION_BUS_ADDRESS -u DISPLAY XDG_RUNTIME_DIR="$fake/run" WAYLAND_DISPLAY="$fake/run/sock" \
    TOVRIK_DEBUG=1 "$fake/bin/tovrik-idle" --delay "$DELAY" >"$IDLE_LOG" 2>&1 &
  IDLE_PID=$!
  check "$mode: idle time from $from" poll 30 logged "tovrik-idle: idle time from $from"
  check "$mode: it asks for a notification after the delay" poll 30 asked "notification $((DELAY * 1000)) ms"
  check "$mode: at idle it starts the saver" poll 60 started_count 1
  first=$(head -n 1 "$fake/started" 2>/dev/null)
  [ -z "$first" ] || kill -TERM "$first"
  # (input only once the launcher has seen its saver end: the idle that
  # follows the input is then the one to start the next)
  check "$mode: the launcher sees its saver end" poll 30 logged "tovrik-idle: the saver ended with status"
  kill -USR1 "$fake_pid"
  check "$mode: input, then idle again: it starts the saver again" poll 60 started_count 2
  check "$mode: the launcher goes on" launcher_runs
  end_process "$IDLE_PID" "$fake_pid"
done
# A compositor with no idle protocol: the launcher says so.
rm -f "$fake/run/sock"
FAKE_LOG=$fake/compositor-none.log
/usr/bin/python3 "$WL_WORK/idle_compositor.py" "$fake/run/sock" none >"$FAKE_LOG" 2>&1 &
fake_pid=$!
poll 30 asked listening || echo "  the stand-in compositor did not start"
out=$fake/idle-none.log
env -u DBUS_SESSION_BUS_ADDRESS -u DISPLAY XDG_RUNTIME_DIR="$fake/run" WAYLAND_DISPLAY="$fake/run/sock" \
  "$fake/bin/tovrik-idle" --delay "$DELAY" >"$out" 2>&1 &
none_pid=$!
status=running
if ends_within "$none_pid" 30; then status=$ENDED_STATUS; fi
check "no idle protocol: the launcher ends with status 1 ($status)" test "$status" = 1
check "no idle protocol: with one line saying so" test "$(cat "$out")" = \
  "tovrik-idle: the display tells no idle time: it offers neither an idle protocol nor an idle monitor"
end_process "$fake_pid"

# --- The compositor going away -----------------------------------------------------
start_launcher TOVRIK_DEBUG=0
check "a saver runs before sway ends" wait_saver 60
saver=${SAVER_PID:-}
kill -TERM "$SWAY"
status=
if wait_gone "$IDLE_PID" 30; then
  { wait "$IDLE_PID"; } 2>/dev/null
  status=$?
fi
check "with sway gone the launcher ends with status 1 (${status:-still running})" test "$status" = 1
own_lines() { grep '^tovrik-idle' "$IDLE_LOG"; }
check "and prints one line, that the connection was lost" \
  test "$(own_lines)" = "tovrik-idle: the connection to the Wayland compositor was lost"
[ "$(own_lines | wc -l)" -eq 1 ] || show_idle_log
check "the saver ends too" wait_gone "${saver:-0}" 30
stop_launcher
finish
