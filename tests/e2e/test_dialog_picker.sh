#!/usr/bin/env bash
# "Цвет" opens the colour picker modally: until the picker's "OK" the dialog
# takes no clicks (neither "OK" nor "Отмена" of the dialog does anything);
# afterwards the choice is kept and saved by the dialog's "OK".
set -u
. "$(dirname "$0")/dialog_lib.sh"
dialog_test_start "$@"
fresh_store

check "the dialog appears" start_dialog /c
click_colour
PICKER=$(find_window "$PICKER_NAME")
check "'Цвет' shows the picker" test -n "$PICKER"

click_cancel
click_ok
# Enter with the dialog activated would press its focused "OK". The window
# manager keeps the focus on the picker, so the dialog is given a second to
# take it before the key goes.
xdotool windowactivate "$DIALOG" 2>/dev/null
poll 1 has_focus "$DIALOG"
xdotool key Return
# A dialog that took the clicks would end at once on its "Отмена"; three seconds
# show that also on a slow machine, and an end later than that fails the checks
# after the picker.
check "while the picker is shown, clicks and keys on the dialog do nothing" holds_for 3 still_running
check "... and nothing is written" no_settings_file
check "... and the picker stays" is_shown "$PICKER_NAME"

# Swatch 12 (red) at (960, 600) twips, the picker's "OK" at (600, 960).
click_twips "$PICKER" $PICKER_WIDTH_TWIPS $((960 + 127)) $((600 + 127))
click_twips "$PICKER" $PICKER_WIDTH_TWIPS $((600 + 367)) $((960 + 127))
check "the picker's OK hides it" gone "$PICKER_NAME"
check "the program goes on after the picker" still_running

click_ok
check "the dialog takes clicks again: its OK ends the program" ended_ok
saved_colour() { [ "$(ini_value color)" = " 255" ]; }
check "the colour chosen in the picker is saved (red is 255)" saved_colour
finish
