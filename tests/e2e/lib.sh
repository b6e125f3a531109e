# Shared helpers of the end-to-end tests: a private Xvfb display, a fresh
# settings folder, and bounded waits.

# Starts Xvfb on a free display (screen WxHxD, default 1024x768x24; further
# arguments go to Xvfb) and exports DISPLAY; the program then opens its windows
# there, whatever platform the caller's environment names.
start_xvfb() {
  unset QT_QPA_PLATFORM
  local screen=${1:-1024x768x24}
  local n
  for n in $(seq $((100 + $$ % 300)) 499); do
    [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] && continue
    Xvfb ":$n" -screen 0 "$screen" -nolisten tcp "${@:2}" >/dev/null 2>&1 &
    XVFB_PID=$!
    export DISPLAY=":$n"
    local i
    for i in $(seq 50); do
      xdpyinfo >/dev/null 2>&1 && return 0
      kill -0 "$XVFB_PID" 2>/dev/null || break
      sleep 0.1
    done
  done
  echo "could not start Xvfb" >&2
  return 1
}

stop_xvfb() {
  [ -n "${XVFB_PID:-}" ] && kill "$XVFB_PID" 2>/dev/null && wait "$XVFB_PID" 2>/dev/null
  XVFB_PID=
}

# A fresh, empty settings folder for the program.
fresh_config() {
  XDG_CONFIG_HOME=$(mktemp -d)
  export XDG_CONFIG_HOME
}

# wait_gone PID SECONDS: waits until the process has ended; fails after the limit.
wait_gone() {
  local pid=$1 limit=$2 i
  for i in $(seq $((limit * 10))); do
    kill -0 "$pid" 2>/dev/null || return 0
    sleep 0.1
  done
  return 1
}

FAILURES=0
PASSES=0
check() { # check DESCRIPTION COMMAND...
  local what=$1; shift
  if "$@"; then
    PASSES=$((PASSES + 1)); echo "ok: $what"
  else
    FAILURES=$((FAILURES + 1)); echo "FAILED: $what"
  fi
}
finish() {
  echo "$PASSES passed, $FAILURES failed"
  [ "$FAILURES" -eq 0 ]
}
