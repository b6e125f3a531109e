#!/usr/bin/env bash
# Takes a picture of the settings dialog with its window frame under openbox,
# on a private Xvfb display with first-run settings.
# Usage: dialog_screenshot.sh <tovrik> <out.png>
set -u
TOVRIK=${1:?usage: dialog_screenshot.sh <tovrik> <out.png>}
OUT=${2:?usage: dialog_screenshot.sh <tovrik> <out.png>}
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/dialog_lib.sh"
trap cleanup EXIT

fresh_store
open_display_with_wm
start_dialog /c || exit 1
# The frame is painted once the window manager has set its extents.
poll 30 eval "xprop -id '$DIALOG' _NET_FRAME_EXTENTS | grep -q ' = '" || exit 1
# The frame around the client area: the window manager's parent of the dialog.
frame=$(xwininfo -children -id "$DIALOG" | awk '/Parent window id/ {print $4}')
import -window "$frame" "$OUT" || exit 1
echo "wrote $OUT"
