# shellcheck shell=bash
# Cases of the X11 fault table about the own window, extensions, visuals and screens.
# Each case starts its own X server and ends every process it started, by id,
# when it ends (and the script's exit trap again, should a case be cut short).

OTHER_CLIENT=${TOVRIK_TEST_OTHER_CLIENT:?the helper client that grabs, covers and destroys}

WINDOW_PIDS=()      # processes of the running case, ended at its end
WINDOW_WORK=        # its screenshots and settings, removed at its end

window_case_end() {
  local pid
  for pid in "${WINDOW_PIDS[@]}"; do kill "$pid" 2>/dev/null; done
  for pid in "${WINDOW_PIDS[@]}"; do
    wait_gone "$pid" 10 || kill -9 "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
  done
  WINDOW_PIDS=()
  stop_xvfb
  [ -n "$WINDOW_WORK" ] && rm -rf "$WINDOW_WORK"
  WINDOW_WORK=
}
window_previous_trap=$(trap -p EXIT | sed -e "s/^trap -- '//" -e "s/' EXIT\$//")
# shellcheck disable=SC2064
trap "window_case_end; $window_previous_trap" EXIT

# Settings of 30 circles in one known colour, olive (128, 128, 0: palette
# value 128 + 256 * 128), so that a screenshot shows whether the colours
# reached the screen as the buffer holds them.
OLIVE=(128 128 0)
window_case_start() { # window_case_start [Xvfb screen and options...]
  WINDOW_WORK=$(mktemp -d)
  export XDG_CONFIG_HOME=$WINDOW_WORK/config
  mkdir -p "$XDG_CONFIG_HOME/tovrik"
  {
    echo "[p]"
    echo "f=1"
    echo "l=0"
    echo "color=32896"
    echo "c=Произвольное"
    for kv in u11=30 u12=10 u13=1 u14=1 u15=10 u16=1 u17=1 u18=10 u19=10 u110=0 u111=0 u112=10 \
      u113=1 u114=0 u116=10 u117=100 u118=20 c1=0 c2=0 c3=1; do echo "$kv"; done
  } >"$XDG_CONFIG_HOME/tovrik/tovrik.ini"
  [ "$#" -eq 0 ] && return 0
  start_xvfb "$@" || return 1
}

start_saver() { # starts "tovrik /s" on DISPLAY; its id in SAVER
  "$TOVRIK" /s 2>"$WINDOW_WORK/saver.err" &
  SAVER=$!
  WINDOW_PIDS+=("$SAVER")
}

saver_window() { # prints the id of the saver's visible window
  timeout 30 xdotool search --sync --onlyvisible --class tovrik 2>/dev/null | head -n 1
}

# saver_case: a case on a 1024x768 server with the saver running; its
# window's id in WIN. Fails, the case ended, when no window shows.
saver_case() {
  window_case_start 1024x768x24 || return 1
  start_saver
  WIN=$(saver_window)
  [ -n "$WIN" ] || { echo "  no window"; window_case_end; return 1; }
}

viewable() { xwininfo -id "$1" 2>/dev/null | grep -q "Map State: IsViewable"; }
geometry_is() { # geometry_is WINDOW WxH
  [ "$(xdotool getwindowgeometry "$1" 2>/dev/null | awk '/Geometry/ {print $2}')" = "$2" ]
}

# ends_with STATUS: the saver ends within 30 s with that status.
ends_with() {
  wait_gone "$SAVER" 30 || { echo "  the saver runs on"; return 1; }
  wait "$SAVER"
  local status=$?
  [ "$status" -eq "$1" ] || { echo "  status $status: $(cat "$WINDOW_WORK/saver.err")"; return 1; }
}

still_runs() { kill -0 "$SAVER" 2>/dev/null || { echo "  the saver ended"; return 1; }; }

# A screenshot of the screen as the windows on it show it: each window read
# through its own colormap, as a display with that colormap installed shows it.
screenshot() { import -window root -descend "$1" 2>/dev/null; }

# shows_circles SECONDS GEOMETRY...: each part of the screen shows something
# in some screenshot taken within the time; the last one is LIT_SHOT.
shows_circles() { lit_in_time "$1" screenshot "${@:2}"; }

# olive_on_black SHOT: some pixels are olive within the rounding of the
# screen's channels (OLIVE_ROUNDING, 8 for 16-bit screens by default), and
# every pixel is olive or black.
olive_on_black() {
  convert "$1" -depth 8 -format %c histogram:info: |
    sed -n 's/^ *\([0-9]*\): *(\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\1 \2 \3 \4/p' |
    awk -v r="${OLIVE[0]}" -v g="${OLIVE[1]}" -v b="${OLIVE[2]}" -v near="${OLIVE_ROUNDING:-8}" '
      function far(x, y) { return x - y > near || y - x > near }
      $2 + $3 + $4 == 0 { next }
      far($2, r) || far($3, g) || far($4, b) { print "  a colour off the buffer: " $2 "," $3 "," $4; bad = 1; next }
      { olive += $1 }
      END { if (!olive) print "  no olive pixel"; exit bad || !olive }'
}

# --- The saver's window against other clients ---------------------------------

# The window unmapped by another client maps itself again and still ends on a key.
window_unmapped() {
  saver_case || return 1
  local win=$WIN ok=0
  xdotool windowunmap "$win"
  poll 30 viewable "$win" || { echo "  the window stays unmapped"; ok=1; }
  [ "$ok" -eq 0 ] && { xdotool key space; ends_with 0 || ok=1; }
  window_case_end
  return $ok
}

# not_white GEOMETRY: that part of a screenshot is mostly dark.
not_white() {
  screenshot "$WINDOW_WORK/part.png"
  [ "$(convert "$WINDOW_WORK/part.png" -crop "$1" -format '%[fx:mean<0.5]' info:)" = 1 ]
}

# A window another client maps above the saver's: the saver rises above it, so
# that the covered part shows the animation (black and olive), not the white
# newcomer, and a key still ends it.
window_covered() {
  saver_case || return 1
  local win=$WIN ok=0
  "$OTHER_CLIENT" cover 400x300+100+100 >"$WINDOW_WORK/cover" &
  WINDOW_PIDS+=($!)
  poll 30 test -s "$WINDOW_WORK/cover" || { echo "  no covering window"; ok=1; }
  [ "$ok" -eq 0 ] && { poll 30 not_white 400x300+100+100 || { echo "  the newcomer stays on top"; ok=1; }; }
  [ "$ok" -eq 0 ] && { xdotool key space; ends_with 0 || ok=1; }
  window_case_end
  return $ok
}

# all_white: a fresh screenshot is white all over.
all_white() {
  screenshot "$WINDOW_WORK/whole.png"
  [ "$(convert "$WINDOW_WORK/whole.png" -format '%[fx:minima]' info:)" = 1 ]
}

# moves_on: a fresh screenshot differs from the one in $WINDOW_WORK/before.png.
moves_on() {
  screenshot "$WINDOW_WORK/after.png"
  [ "$(compare -metric AE "$WINDOW_WORK/before.png" "$WINDOW_WORK/after.png" null: 2>&1)" != 0 ]
}

# A window that covers the whole screen, as a locker's does: the saver does
# not rise above it and runs on below; once it goes the animation shows and
# moves again, and a key ends the saver. A saver that rises over a covering
# window does so as soon as it reads of it, within a second or two even on a
# slow machine (window_covered sees that rise), so five seconds of the white
# screen show that it stays below.
window_taking_the_screen() {
  saver_case || return 1
  local ok=0 cover
  shows_circles 60 1024x768+0+0 || ok=1
  "$OTHER_CLIENT" cover 1024x768+0+0 >"$WINDOW_WORK/cover" &
  cover=$!
  WINDOW_PIDS+=("$cover")
  [ "$ok" -eq 0 ] && { poll 30 all_white || { echo "  the window does not show"; ok=1; }; }
  [ "$ok" -eq 0 ] && { holds_for 5 all_white || { echo "  the saver rose above it"; ok=1; }; }
  [ "$ok" -eq 0 ] && { still_runs || ok=1; }
  kill "$cover"
  wait "$cover" 2>/dev/null
  [ "$ok" -eq 0 ] && { shows_circles 60 1024x768+0+0 || ok=1; }
  [ "$ok" -eq 0 ] && cp "$LIT_SHOT" "$WINDOW_WORK/before.png"
  [ "$ok" -eq 0 ] && { poll 30 moves_on || { echo "  the animation stands still"; ok=1; }; }
  [ "$ok" -eq 0 ] && { xdotool key space; ends_with 0 || ok=1; }
  window_case_end
  return $ok
}

# The window destroyed by another client: the saver ends, with status 0.
window_destroyed() {
  saver_case || return 1
  local win=$WIN ok=0
  "$OTHER_CLIENT" destroy "$win" || { echo "  could not destroy $win"; ok=1; }
  [ "$ok" -eq 0 ] && { ends_with 0 || ok=1; }
  window_case_end
  return $ok
}

focused() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ]; }

# held_at_start [keyboard]: another client holds the keyboard and the
# pointer (or the keyboard alone), as a locker does, when the saver starts:
# the saver ends within 30 s with status 0 and maps no window. A watcher of
# the root's children (xev) logs every map; a marker window mapped before the
# saver starts tells that it listens, and one mapped after the saver ended
# comes after any map of the saver's, so two maps in the log mean none of the
# saver's.
held_at_start() {
  window_case_start 1024x768x24 || return 1
  local ok=0 holder maps=$WINDOW_WORK/maps
  stdbuf -oL xev -root -event substructure >"$maps" 2>/dev/null &
  WINDOW_PIDS+=($!)
  poll 30 marker_seen || { echo "  the watcher sees no map"; ok=1; }
  "$OTHER_CLIENT" grab "$@" >"$WINDOW_WORK/grab" &
  holder=$!
  WINDOW_PIDS+=("$holder")
  [ "$ok" -eq 0 ] && { poll 30 grep -q grabbed "$WINDOW_WORK/grab" || { echo "  no grab"; ok=1; }; }
  if [ "$ok" -eq 0 ]; then
    start_saver
    ends_with 0 || ok=1
  fi
  if [ "$ok" -eq 0 ]; then
    "$OTHER_CLIENT" cover 1x1+1+1 >"$WINDOW_WORK/after" &
    WINDOW_PIDS+=($!)
    poll 30 maps_logged 2 || { echo "  the watcher does not see the marker"; ok=1; }
    [ "$ok" -eq 0 ] && [ "$(grep -c '^MapNotify' "$maps")" -ne 2 ] &&
      { echo "  the saver mapped a window: $(grep '^MapNotify' "$maps" | tr '\n' ';')"; ok=1; }
  fi
  window_case_end
  return $ok
}
maps_logged() { [ "$(grep -c '^MapNotify' "$WINDOW_WORK/maps")" -ge "$1" ]; }
# marker_seen: a marker window mapped is logged within a second; one the
# watcher missed, while it was still starting, is taken away again.
marker_seen() {
  local marker
  "$OTHER_CLIENT" cover 1x1+0+0 >/dev/null &
  marker=$!
  if poll 1 maps_logged 1; then
    WINDOW_PIDS+=("$marker")
    return 0
  fi
  kill "$marker" 2>/dev/null
  wait "$marker" 2>/dev/null
  return 1
}

# elsewhere_then INPUT WAY: with the saver showing, the focus goes to another
# window (WAY: "client", another client's window set by XSetInputFocus
# through xdotool; "wm", a window openbox manages, activated through the
# window manager), and at once, before the saver may have taken it back,
# INPUT ("key" or "click") ends the saver.
elsewhere_then() {
  window_case_start 1024x768x24 || return 1
  local ok=0 other win
  if [ "$2" = wm ]; then
    openbox >/dev/null 2>&1 &
    WINDOW_PIDS+=($!)
    poll 30 wm_manages || { echo "  openbox did not start"; ok=1; }
    "$TOVRIK_TEST_HOST_WINDOW" 300x200+50+50 >"$WINDOW_WORK/other" &
  else
    "$OTHER_CLIENT" cover 10x10+0+0 >"$WINDOW_WORK/other" &
  fi
  WINDOW_PIDS+=($!)
  poll 30 test -s "$WINDOW_WORK/other" || { echo "  no other window"; ok=1; }
  other=$(head -n 1 "$WINDOW_WORK/other")
  if [ "$ok" -eq 0 ]; then
    start_saver
    win=$(saver_window)
    [ -n "$win" ] || { echo "  no window"; ok=1; }
  fi
  [ "$ok" -eq 0 ] && { poll 30 focused "$win" || { echo "  the saver never took the focus"; ok=1; }; }
  if [ "$ok" -eq 0 ]; then
    # (bounded: the saver may take the focus back before either looks)
    if [ "$2" = wm ]; then
      timeout 10 xdotool windowactivate --sync "$other" 2>/dev/null
    else
      timeout 10 xdotool windowfocus --sync "$other" 2>/dev/null
    fi
    give_input "$1"
    ends_with 0 || ok=1
  fi
  window_case_end
  return $ok
}
# give_input INPUT: a key ("key") or a click in the middle of the screen ("click").
give_input() {
  case $1 in
    key) xdotool key space ;;
    click) xdotool mousemove 500 400 click 1 ;;
  esac
}
wm_manages() {
  local check
  check=$(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | awk '/window id/ {print $NF}')
  [ -n "$check" ] && xwininfo -id "$check" >/dev/null 2>&1
}

# second_above INPUT: a second saver starts over the first and ends (by its
# id); then INPUT ("key" or "click") ends the first, which shows again. The
# second has a runtime folder of its own, where it finds no mark of the
# first's (as a saver of another session on the same display would): the mark
# would end it at once. The first lets the second's window, which covers the
# screen, be, and gave it the focus; when it goes, the focus falls to the root.
second_above() {
  saver_case || return 1
  local first=$SAVER ok=0 second run=$WINDOW_WORK/second-run
  shows_circles 60 1024x768+0+0 || ok=1
  mkdir -m 700 "$run"
  XDG_RUNTIME_DIR=$run "$TOVRIK" /s 2>"$WINDOW_WORK/second.err" &
  second=$!
  WINDOW_PIDS+=("$second")
  [ "$ok" -eq 0 ] && { poll 30 two_shown || { echo "  no second window"; ok=1; }; }
  [ "$ok" -eq 0 ] && { poll 30 focused_not "$WIN" || { echo "  the second saver has not the focus"; ok=1; }; }
  kill "$second"
  wait "$second" 2>/dev/null
  [ "$ok" -eq 0 ] && { still_runs || ok=1; }
  [ "$ok" -eq 0 ] && { shows_circles 60 1024x768+0+0 || ok=1; }
  if [ "$ok" -eq 0 ]; then
    SAVER=$first
    give_input "$1"
    ends_with 0 || ok=1
  fi
  window_case_end
  return $ok
}
two_shown() { [ "$(xdotool search --onlyvisible --class tovrik 2>/dev/null | wc -l)" -ge 2 ]; }
focused_not() { local f; f=$(xdotool getwindowfocus 2>/dev/null) && [ "$f" != "$1" ]; }

# --- Extensions, visuals --------------------------------------------------------

# runs_on OUTPUT [Xvfb options...]: on a server started with the options the
# saver runs, covers the root (own window) or fills the host's window, shows
# circles in the buffer's colours and ends as it should.
runs_on() {
  local output=$1 ok=0 win
  shift
  window_case_start "$@" || return 1
  if [ "$output" = host ]; then
    "$TOVRIK_TEST_HOST_WINDOW" 1024x768+0+0 >"$WINDOW_WORK/host" &
    WINDOW_PIDS+=($!)
    poll 30 test -s "$WINDOW_WORK/host" || { echo "  no host window"; window_case_end; return 1; }
    XSCREENSAVER_WINDOW=$(cat "$WINDOW_WORK/host") start_saver
  else
    start_saver
    win=$(saver_window)
    [ -n "$win" ] || { echo "  no window"; ok=1; }
    [ "$ok" -eq 0 ] && { geometry_is "$win" 1024x768 || { echo "  the window does not cover the root"; ok=1; }; }
  fi
  [ "$ok" -eq 0 ] && { shows_circles 60 1024x768+0+0 || ok=1; }
  [ "$ok" -eq 0 ] && { olive_on_black "$LIT_SHOT" || ok=1; }
  [ "$ok" -eq 0 ] && { still_runs || ok=1; }
  if [ "$ok" -eq 0 ]; then
    if [ "$output" = host ]; then
      kill "$SAVER"
      ends_with 143 || ok=1
    else
      xdotool key space
      ends_with 0 || ok=1
    fi
  fi
  window_case_end
  return $ok
}

# --- Screens that change --------------------------------------------------------

# navy_at SHOT X,Y...: each point of the picture is navy (0, 0, 128).
navy_at() {
  local shot=$1 point x y
  shift
  for point in "$@"; do
    x=${point%,*} y=${point#*,}
    [ "$(convert "$shot" -format "%[fx:int(255*p{$x,$y}.r+0.5)],%[fx:int(255*p{$x,$y}.g+0.5)],%[fx:int(255*p{$x,$y}.b+0.5)]" info:)" = 0,0,128 ] ||
      return 1
  done
}
# frame_at X,Y...: a fresh screenshot is navy at each point.
frame_at() {
  screenshot "$WINDOW_WORK/frame.png" && navy_at "$WINDOW_WORK/frame.png" "$@"
}

# resized_to WINDOW WxH X,Y...: through RandR the desktop takes the size, then
# the window does, and the animation starts afresh at that size: the frame of
# the new size shows navy at the points (the first band of its right edge and
# the last of its bottom edge, 3 pixels thick, where no circle ever comes).
# Neither the root's pattern nor the old picture is navy there.
resized_to() {
  local win=$1
  shift
  local size
  xrandr -s "$1" 2>/dev/null
  size=$(xdpyinfo | awk '/dimensions:/ {print $2}')
  [ "$size" = "$1" ] || { echo "  the server stays at $size"; return 1; }
  poll 30 geometry_is "$win" "$1" || { echo "  the window does not follow $1"; return 1; }
  shift
  poll 60 frame_at "$@" || { echo "  no frame at $* of the new size"; return 1; }
  still_runs
}

# A desktop that grows and shrinks through RandR (a nested Xephyr server that
# can be resized): the window follows it, and the picture covers the new part.
# The settings draw the frame of coloured bands along the picture's edges.
desktop_resized() {
  window_case_start 2000x1400x24 || return 1
  framed_settings
  local ok=0 win
  start_x_server Xephyr -screen 1024x768 -resizeable -nolisten tcp ||
    { echo "  no nested server"; window_case_end; return 1; }
  WINDOW_PIDS+=("$X_SERVER_PID")
  export DISPLAY=":$X_SERVER_DISPLAY"
  start_saver
  win=$(saver_window)
  [ -n "$win" ] || { echo "  no window"; ok=1; }
  [ "$ok" -eq 0 ] && { resized_to "$win" 1600x1200 1599,40 1550,1199 || ok=1; }
  [ "$ok" -eq 0 ] && { resized_to "$win" 800x600 799,30 760,599 || ok=1; }
  [ "$ok" -eq 0 ] && { xdotool key space; ends_with 0 || ok=1; }
  window_case_end
  return $ok
}

# --- The rows of the table: each a function without arguments -------------------
held_at_start_both() { held_at_start; }
held_at_start_keyboard() { held_at_start keyboard; }
focus_given_by_wm_key() { elsewhere_then key wm; }
focus_set_by_client_key() { elsewhere_then key client; }
focus_set_by_client_click() { elsewhere_then click client; }
second_saver_above_key() { second_above key; }
second_saver_above_click() { second_above click; }
# Xvfb's RandR answers Xinerama requests itself, so a server without RandR
# has neither.
own_without_randr() { runs_on own 1024x768x24 -extension RANDR; }
host_without_randr() { runs_on host 1024x768x24 -extension RANDR; }
own_without_extensions() {
  runs_on own 1024x768x24 -extension XINERAMA -extension RANDR -extension MIT-SHM
}
host_without_extensions() {
  runs_on host 1024x768x24 -extension XINERAMA -extension RANDR -extension MIT-SHM
}
own_depth_30() { runs_on own 1024x768x30; }
own_depth_16() { runs_on own 1024x768x16; }
own_direct_colour() { runs_on own 1024x768x24 -cc 5; }
# A PseudoColor root whose only TrueColor visual has 8 bits (3, 3 and 2 a
# channel, steps of up to 36): the saver converts into it.
own_depth_8() { OLIVE_ROUNDING=20 runs_on own 1024x768x8 -cc 3 -extension Composite; }
# A host's window in the root's 16-bit visual: the saver converts each
# rectangle into 565 on its way.
host_depth_16() { runs_on host 1024x768x16; }
