# Shared helpers of the end-to-end tests of tovrik-idle: a private session bus,
# the launcher started in the background, and the saver it starts, found as
# the launcher's child. Source after lib.sh; TOVRIK_IDLE names the launcher.

# start_session_bus: a session bus of the test's own; its address exported in
# DBUS_SESSION_BUS_ADDRESS, its id in BUS_PID.
start_session_bus() {
  local address_file=$E2E_TMP/bus.address.$RANDOM
  dbus-daemon --session --nofork --nopidfile --print-address=3 3>"$address_file" >/dev/null 2>&1 &
  BUS_PID=$!
  if ! poll 30 test -s "$address_file"; then
    echo "  the session bus did not start" >&2
    end_process "$BUS_PID"
    return 1
  fi
  DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$address_file")
  export DBUS_SESSION_BUS_ADDRESS
}

# start_system_bus: a bus of the test's own standing in for the system bus
# (where logind's stand-in sits), in DBUS_SYSTEM_BUS_ADDRESS; its id in
# SYSTEM_BUS_PID.
start_system_bus() {
  # A bus address escapes every byte but a few plain ones (a TMPDIR may hold a
  # space or a tilde), byte by byte.
  local LC_ALL=C path=$E2E_TMP/system-bus address=unix:path= c i
  for ((i = 0; i < ${#path}; i++)); do
    c=${path:i:1}
    case $c in
      [A-Za-z0-9_/.*-]) address+=$c ;;
      *) printf -v c '%%%02x' "'$c"; address+=$c ;;
    esac
  done
  dbus-daemon --session --nofork --nopidfile --address="$address" >/dev/null 2>&1 &
  SYSTEM_BUS_PID=$!
  export DBUS_SYSTEM_BUS_ADDRESS=$address
  poll 30 test -S "$E2E_TMP/system-bus"
}

# start_idle ARGUMENTS...: tovrik-idle in the background, its standard error
# in IDLE_LOG, its id in IDLE_PID.
start_idle() {
  IDLE_LOG=$(mktemp -p "$E2E_TMP" idle-log.XXXXXX)
  TOVRIK_DEBUG=1 "$TOVRIK_IDLE" "$@" 2>"$IDLE_LOG" &
  IDLE_PID=$!
}

# idle_saver [LAUNCHER]: the id of the saver the launcher (IDLE_PID unless
# given) started, if one runs.
idle_saver() {
  local pid
  for pid in $(pgrep -P "${1:-$IDLE_PID}" -x tovrik); do
    process_alive "$pid" && { echo "$pid"; return 0; }
  done
  return 1
}
saver_runs() { idle_saver "$@" >/dev/null; }
no_saver_runs() { ! saver_runs "$@"; }

# wait_saver SECONDS: a saver runs within the time; its id in SAVER_PID.
wait_saver() {
  poll "$1" saver_runs || { echo "  no saver started within $1 s"; return 1; }
  SAVER_PID=$(idle_saver)
}

# wait_no_saver SECONDS: no saver runs within the time.
wait_no_saver() {
  poll "$1" no_saver_runs || { echo "  the saver still runs after $1 s"; return 1; }
}

# end_saver: the running saver ended by its id, as input would end it.
end_saver() {
  SAVER_PID=$(idle_saver) || return 0
  kill -TERM "$SAVER_PID"
  wait_gone "$SAVER_PID" 10 || kill -KILL "$SAVER_PID"
  wait_no_saver 10
}
# end_saver_with_input: the same, then pointer input on the X display, so
# that the next idle period begins.
end_saver_with_input() { end_saver && xdotool mousemove_relative 1 1; }

# stop_idle: ends the launcher and whatever it started.
stop_idle() {
  [ -n "${IDLE_PID:-}" ] && end_process "$IDLE_PID"
  IDLE_PID=
}

# show_idle_log: the launcher's messages, indented, for a failed check.
show_idle_log() { [ -n "${IDLE_LOG:-}" ] && sed 's/^/    | /' "$IDLE_LOG"; }
