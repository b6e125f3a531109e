#!/usr/bin/env bash
# First run with the real binary: without a switch the dialog appears with "OK"
# holding the focus; Escape does nothing; Enter presses "OK", which writes the
# 24 first-run values and ends the program.
set -u
. "$(dirname "$0")/dialog_lib.sh"
dialog_test_start "$@"
fresh_store

check "without a switch the dialog appears" start_dialog
check "its client area is 9165 x 6750 twips (611 x 450 pixels)" \
  bash -c "xwininfo -id $DIALOG | grep -q 'Width: 611' && xwininfo -id $DIALOG | grep -q 'Height: 450'"
# Centring with the window manager's frame, whatever its sizes, is checked by
# test_dialog_window_manager.
check "showing the dialog writes nothing" no_settings_file

xdotool key Escape
# A dialog that took Escape for "Отмена" would end without writing; the first-run
# values written by Enter below show that it did not. One that closed on it
# would do so as soon as it read the key, well within three seconds also on a
# slow machine.
check "Escape does not close the dialog" holds_for 3 still_running
check "Escape writes nothing" no_settings_file

xdotool key Return
check "Enter presses OK, which ends the program" ended_ok
check "the store holds exactly the 24 first-run values" \
  diff <(first_run_values) <(ini_group_p)
finish
