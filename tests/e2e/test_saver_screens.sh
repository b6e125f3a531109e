#!/usr/bin/env bash
# The saver's own window on unusual desktops: two monitors side by side
# (Xephyr with Xinerama inside Xvfb), where the window spans both and circles
# travel over both; and a scale factor of 2, where the animation still works
# in device pixels, circles of radius 10 being 21 pixels across everywhere.
# The settings draw the frame of coloured bands along the picture's edges, so
# that where a picture lies is told by its frame, whatever the random circles do.
set -u
TOVRIK=$1
. "$(dirname "$0")/lib.sh"
trap 'end_process "${APP:-}" "${HOST:-}" "${XEPHYR:-}"; e2e_cleanup' EXIT
scratch_dir shots

max_in() { convert "$1" -crop "$2" +repage -format '%[fx:maxima]' info:; }

# Bounding boxes of the isolated circles in a picture: "W H X Y" per circle.
circles() {
  convert "$1" -colorspace gray -threshold 0 \
    -define connected-components:verbose=true -connected-components 8 null: |
    awk '$NF ~ /(255|white)/ && split($2, g, /[x+]/) == 4 { print g[1], g[2], g[3], g[4] }'
}

ended_ok() {
  ends_within "$APP" 30 && [ "$ENDED_STATUS" -eq 0 ]
}

window_is() { # window_is WxH: the saver's window has that size
  local win geometry
  win=$(timeout 30 xdotool search --sync --onlyvisible --class tovrik 2>/dev/null | head -n 1)
  [ -n "$win" ] || { echo "  no window"; return 1; }
  geometry=$(xdotool getwindowgeometry "$win" | awk '/Geometry/ {print $2}')
  [ "$geometry" = "$1" ] || { echo "  window is $geometry"; return 1; }
}

# lit_within WINDOW SECONDS GEOMETRY...: each part of the window shows
# something in some picture taken within the time (the time the first frame
# may take).
window_shot() { import -window "$LIT_WINDOW" "$1" 2>/dev/null; }
lit_within() {
  LIT_WINDOW=$1
  lit_in_time "$2" window_shot "${@:3}"
}

fresh_config
framed_settings

# Black roots: whatever is lit on a screen is the saver's.

# --- Two monitors, 1280x800 and 1024x768 side by side ----------------------
start_xvfb 2400x900x24 || exit 1
outer=$DISPLAY
start_x_server Xephyr -screen 1280x800 -screen 1024x768 +xinerama -br -nolisten tcp || exit 1
XEPHYR=$X_SERVER_PID
export DISPLAY=":$X_SERVER_DISPLAY"
check "the nested server shows two monitors as one desktop of 2304x800" \
  test "$(xwininfo -root | awk '/Width/ {w=$2} /Height/ {h=$2} END {print w "x" h}')" = 2304x800
"$TOVRIK" /s &
APP=$!
check "the saver's window spans both monitors" window_is 2304x800
# The frame's left band lies on the first monitor, its right band at the
# second's far edge.
check "the picture spans both monitors: its frame shows at the desktop's left and right edges" \
  lit_within root 60 1x800+0+0 1x768+2303+0
xdotool key space
check "a key ends the saver on two monitors" ended_ok

# A preview pane shows the monitor it is on: 16:10 on the first fills a 320x200
# pane; moved to the 4:3 second monitor, the animation starts afresh at that
# monitor's size, with bars of 26 pixels beside a picture of 267x200. The
# frame marks the picture's first and last columns.
"$TOVRIK_TEST_HOST_WINDOW" 320x200+100+100 >"$shots/id" &
HOST=$!
WIN=
poll 30 eval 'read -r WIN <"$shots/id" && [ -n "$WIN" ]'
XSCREENSAVER_WINDOW=$WIN "$TOVRIK" /s &
APP=$!
check "on the first monitor the picture fills the pane to both sides" \
  lit_within "$WIN" 60 1x200+0+0 1x200+319+0
bars_dark_now() { # a picture of the pane is black in both bars
  local shot=$shots/bars-$RANDOM.png
  import -window "$WIN" "$shot" 2>/dev/null || return 1
  [ "$(max_in "$shot" 26x200+0+0)" = 0 ] && [ "$(max_in "$shot" 27x200+293+0)" = 0 ]
}
# Bars appear after the move and stay for three pictures. Before the move
# takes effect the left bar's place shows the frame, so they cannot be seen early.
bars_dark() {
  poll 60 bars_dark_now || return 1
  local i
  for i in 1 2 3; do
    sleep 0.5
    bars_dark_now || return 1
  done
}
xdotool windowmove "$WIN" 1400 100
check "moved to the second monitor the pane has black bars" bars_dark
check "moved to the second monitor the pane shows its picture from column 26 to 292" \
  lit_within "$WIN" 60 1x200+26+0 1x200+292+0
end_process "$HOST"
HOST=
check "the pane's saver ends with its window" ends_within "$APP" 30
APP=
end_process "$XEPHYR"
XEPHYR=
export DISPLAY=$outer
stop_xvfb

# --- Scale factor 2 --------------------------------------------------------
start_xvfb 1280x800x24 -br || exit 1
QT_SCALE_FACTOR=2 "$TOVRIK" /s &
APP=$!
check "at scale 2 the saver's window covers the screen in device pixels" window_is 1280x800
# Drawn at the logical size, 640x400, the frame's right and bottom bands would
# lie in the middle of the screen.
check "at scale 2 the picture covers the screen in device pixels: its frame shows at all four edges" \
  lit_within root 60 1x800+0+0 1x800+1279+0 1280x1+0+0 1280x1+0+799
# Isolated circles (two that overlap form a larger shape, and so does one that
# touches the frame) are 21x21 device pixels. Pictures are taken until ten are
# found (the first may show the frame before any circle), up to 60 s.
all=$shots/circles.txt
: >"$all"
found_21() { awk '$1 == 21 && $2 == 21' "$all" | wc -l; }
for i in $(seq 60); do
  import -window root "$shots/scaled-$i.png"
  circles "$shots/scaled-$i.png" >>"$all"
  [ "$(found_21)" -ge 10 ] && break
  sleep 1
done
check "at scale 2 circles are 21 device pixels across" test "$(found_21)" -ge 10
check "at scale 2 the most common size of a shape is 21x21" \
  test "$(awk '{ n[$1 "x" $2]++ } END { for (s in n) if (n[s] > m) { m = n[s]; b = s } print b }' "$all")" = 21x21
xdotool key space
check "a key ends the saver at scale 2" ended_ok
finish
