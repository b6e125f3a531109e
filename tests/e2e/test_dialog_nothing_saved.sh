#!/usr/bin/env bash
# Leaving the dialog without "OK" writes nothing: "Отмена" after changes, and
# closing the window through the window manager, by its close command (Alt+F4)
# or by the close box of its title bar; on an empty store and on one that
# holds settings.
set -u
. "$(dirname "$0")/dialog_lib.sh"
dialog_test_start "$@"

# Changes three settings: the number of circles (typed and committed with
# Enter), the arrangement, and the colour-scheme row by the keyboard.
change_values() {
  circles_box
  type_into_focused 77
  xdotool key Return
  choose_arrangement 2
  xdotool key Tab Down
}

# The close box at the right end of the window manager's title bar (openbox's
# default layout puts it last): near the frame's right edge, half way down the
# title bar, whose height the frame extents give.
close_by_box() {
  local info ox oy w extents right top
  info=$(xwininfo -id "$DIALOG")
  ox=$(awk '/Absolute upper-left X/ {print $4}' <<<"$info")
  oy=$(awk '/Absolute upper-left Y/ {print $4}' <<<"$info")
  w=$(awk '/Width:/ {print $2}' <<<"$info")
  extents=$(xprop -id "$DIALOG" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
  read -r _ right top _ <<<"$extents"
  timeout 30 xdotool mousemove --sync $((ox + w + right - 10)) $((oy - top / 2))
  xdotool click 1
}

# The system's close command: Alt+F4, which openbox turns into a close request.
close_by_wm() {
  timeout 30 xdotool windowactivate --sync "$DIALOG" 2>/dev/null
  xdotool key alt+F4
}

# leave_without_ok HOW [stored]: HOW is click_cancel or close_by_wm.
leave_without_ok() {
  local how=$1 stored=${2:-}
  fresh_store
  local before=""
  if [ -n "$stored" ]; then
    # A store written by a first "OK".
    start_dialog || return 1
    xdotool key Return
    ended_ok || return 1
    before=$E2E_TMP/before
    cp "$(ini_file)" "$before"
  fi
  start_dialog /c || return 1
  change_values
  still_running || { echo "  the changes ended the program"; return 1; }
  "$how"
  ended_ok || return 1
  if [ -n "$stored" ]; then
    cmp -s "$before" "$(ini_file)" || { echo "  the file changed:"; diff "$before" "$(ini_file)"; return 1; }
    rm -f "$before"
  else
    no_settings_file
  fi
}

# The same changes followed by "OK" are saved, so the cases below do change values.
changes_saved_by_ok() {
  fresh_store
  start_dialog /c || return 1
  change_values
  click_ok
  ended_ok || return 1
  local got
  got="$(ini_value u11)|$(ini_value c)|$(ini_value l)"
  [ "$got" = " 77|Квадрат| 1" ] || { echo "  saved u11|c|l: '$got'"; return 1; }
}
check "the changes made by the test are saved by 'OK'" changes_saved_by_ok

check "'Отмена' after changes ends the program and writes nothing" leave_without_ok click_cancel
check "'Отмена' after changes leaves stored settings as they were" leave_without_ok click_cancel stored
check "closing through the window manager ends the program and writes nothing" \
  leave_without_ok close_by_wm
check "closing through the window manager leaves stored settings as they were" \
  leave_without_ok close_by_wm stored
check "the close box ends the program and writes nothing" leave_without_ok close_by_box
check "the close box leaves stored settings as they were" leave_without_ok close_by_box stored
finish
