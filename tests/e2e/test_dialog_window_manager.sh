#!/usr/bin/env bash
# Under a window manager: the dialog and the colour picker stay out of the task
# bar (the skip-taskbar state) and each is centred on the screen with its frame,
# to the pixel; the picker is so again when it is opened a second time.
set -u
. "$(dirname "$0")/dialog_lib.sh"
dialog_test_start "$@"
SCREEN_W=1024 SCREEN_H=768

skips_taskbar() {
  local states
  states=$(xprop -id "$1" _NET_WM_STATE)
  [[ $states == *_NET_WM_STATE_SKIP_TASKBAR* ]] || { echo "  $states"; return 1; }
}

# frame_centred WIN: the frame (the client area and the window manager's
# extents around it, read from the window manager) leaves equal room on both
# sides, or one pixel more on the right or bottom for an odd difference, once
# the window manager's placement has settled (within 30 s).
frame_centred() {
  poll 30 frame_centred_now "$1" >/dev/null || frame_centred_now "$1"
}
frame_centred_now() {
  local info x y w h extents left right top bottom fx fy fw fh
  info=$(xwininfo -id "$1")
  x=$(awk '/Absolute upper-left X/ {print $4}' <<<"$info")
  y=$(awk '/Absolute upper-left Y/ {print $4}' <<<"$info")
  w=$(awk '/Width:/ {print $2}' <<<"$info")
  h=$(awk '/Height:/ {print $2}' <<<"$info")
  extents=$(xprop -id "$1" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
  read -r left right top bottom <<<"$extents"
  fx=$((x - left)) fy=$((y - top)) fw=$((w + left + right)) fh=$((h + top + bottom))
  echo "  frame ${fw}x${fh}+${fx}+${fy} (extents $left $right $top $bottom)"
  [ "$top" -gt 0 ] || { echo "  no frame"; return 1; }
  [ "$fx" -eq $(((SCREEN_W - fw) / 2)) ] && [ "$fy" -eq $(((SCREEN_H - fh) / 2)) ]
}

fresh_store
check "the dialog opens" start_dialog
check "the dialog has the skip-taskbar state" skips_taskbar "$DIALOG"
check "the dialog's frame is centred" frame_centred "$DIALOG"
for time in first second; do
  click_colour
  PICKER=$(find_window "$PICKER_NAME")
  check "the picker opens ($time time)" test -n "$PICKER"
  [ -n "$PICKER" ] || break
  check "the picker has the skip-taskbar state ($time time)" skips_taskbar "$PICKER"
  check "the picker's frame is centred ($time time)" frame_centred "$PICKER"
  click_twips "$PICKER" $PICKER_WIDTH_TWIPS $((600 + 367)) $((960 + 127))  # the picker's "OK"
  check "the picker closes ($time time)" gone "$PICKER_NAME"
done
click_cancel
check "'Отмена' ends the dialog" ended_ok
finish
