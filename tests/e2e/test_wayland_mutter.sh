#!/usr/bin/env bash
# The saver under GNOME's compositor, headless with two virtual monitors
# (1024x768 and 800x600): read from the client's protocol log, it sets one
# full-screen surface on each monitor, is configured to that monitor's size,
# and draws buffers of that size.
set -u
TOVRIK=$1
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/wayland_lib.sh"
wl_init "$TOVRIK" || exit 1
wl_fresh_settings

wl_spawn MUTTER "$WL_WORK/mutter.log" dbus-run-session -- mutter --headless --wayland --no-x11 \
  --wayland-display=tovrik-test --virtual-monitor 1024x768 --virtual-monitor 800x600
up() {
  for _ in $(seq 100); do
    [ -S "$WL_WORK/run/tovrik-test" ] && return 0
    kill -0 "$MUTTER" 2>/dev/null || break
    sleep 0.1
  done
  sed 's/^/  | /' "$WL_WORK/mutter.log" | tail -n 10
  return 1
}
check "mutter runs headless with two virtual monitors" up
[ "$FAILURES" -eq 0 ] || { finish; exit 1; }
export WAYLAND_DISPLAY=tovrik-test
log=$WL_WORK/saver.log
wl_spawn APP "$log" WAYLAND_DEBUG=1 tovrik /s

# What the log shows so far, one line per fact:
#   output ID W H        a wl_output and its current mode
#   fullscreen TOPLEVEL ID   set_fullscreen of a toplevel on that output
#   configure TOPLEVEL W H   a configure of a toplevel with a size
#   buffer W H           an shm buffer created
facts() {
  sed -nE \
    -e 's/.*wl_output@([0-9]+)\.mode\(([0-9]+), ([0-9]+), ([0-9]+),.*/mode \1 \2 \3 \4/p' \
    -e 's/.*-> xdg_toplevel@([0-9]+)\.set_fullscreen\(wl_output@([0-9]+)\).*/fullscreen \1 \2/p' \
    -e 's/.*[^>] xdg_toplevel@([0-9]+)\.configure\(([0-9]+), ([0-9]+),.*/configure \1 \2 \3/p' \
    -e 's/.*-> wl_shm_pool@[0-9]+\.create_buffer\(new id wl_buffer@[0-9]+, [0-9]+, ([0-9]+), ([0-9]+),.*/buffer \1 \2/p' \
    "$log" | awk '$1 == "mode" { if ($3 % 2 == 1) print "output", $2, $4, $5; next } { print }'
}
# monitors_served: every output the client bound has one toplevel set full
# screen on it, configured to its size, and a buffer of that size is made.
monitors_served() {
  facts | awk '
    $1 == "output" { size[$2] = $3 "x" $4 }
    $1 == "fullscreen" { on[$2] = $3 }
    $1 == "configure" && $3 > 0 { conf[$2 " " $3 "x" $4] = 1 }
    $1 == "buffer" { buf[$2 "x" $3] = 1 }
    END {
      for (t in on) { n[on[t]]++; if (!((t " " size[on[t]]) in conf)) unconf[on[t]] = 1 }
      bad = 0
      for (o in size) {
        if (n[o] != 1) { printf "  output %s (%s): %d surfaces set full screen\n", o, size[o], n[o]; bad = 1 }
        else if (o in unconf) { printf "  output %s: not configured to %s\n", o, size[o]; bad = 1 }
        else if (!(size[o] in buf)) { printf "  output %s: no buffer of %s\n", o, size[o]; bad = 1 }
        outputs++
      }
      if (outputs != 2) { printf "  %d outputs bound\n", outputs; bad = 1 }
      exit bad
    }'
}
served_within() {
  for _ in $(seq 20); do
    monitors_served >/dev/null && return 0
    kill -0 "$APP" 2>/dev/null || { echo "  the saver ended:"; grep -v '^\[' "$log" | tail -n 3; return 1; }
    sleep 0.5
  done
  monitors_served
}
check "each monitor gets one full-screen surface of its size" served_within
check "the saver still runs" kill -0 "$APP"
kill -TERM "$APP"
check "SIGTERM ends it" wait_gone "$APP" 10
wl_stop "$APP"
finish
