# Helpers of the settings dialog's end-to-end tests: a window manager, the
# dialog's and the picker's windows, clicks at places given in twips, and the
# settings file. Sourcing it sources lib.sh first where that is not done yet.

declare -F e2e_cleanup >/dev/null || . "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

DIALOG_NAME='Параметры заставки'
PICKER_NAME='Выбор цвета'
DIALOG_WIDTH_TWIPS=9165
PICKER_WIDTH_TWIPS=1935

# A private 1024x768 display with openbox managing it; exits the test when
# either cannot be started.
open_display_with_wm() {
  start_xvfb 1024x768x24 || exit 1
  start_wm || exit 1
}

# dialog_test_start TOVRIK: the opening of a dialog test: the program under
# test, the clean-up when the test exits, and the display with its window
# manager.
dialog_test_start() {
  TOVRIK=$1
  trap cleanup EXIT
  open_display_with_wm
}

# wm_manages: the root names a window manager's check window that exists (a
# window manager that has ended leaves the name of its destroyed window behind).
wm_manages() {
  local check
  check=$(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | awk '/window id/ {print $NF}')
  [ -n "$check" ] && xwininfo -id "$check" >/dev/null 2>&1
}

# Starts openbox on $DISPLAY and waits until it manages the screen (up to 30 s:
# a loaded machine, such as the sanitizer build's parallel tests, needs more than 5).
start_wm() {
  openbox >/dev/null 2>&1 &
  WM_PID=$!
  poll 30 wm_manages && return 0
  echo "  openbox did not start" >&2
  return 1
}

stop_wm() {
  end_process "${WM_PID:-}"
  WM_PID=
}

# Ends whatever this test left running, then the display, and removes its files.
cleanup() {
  end_process "${APP:-}"
  APP=
  stop_wm
  e2e_cleanup
}

# A fresh settings folder, removing the one made before by this test.
fresh_store() {
  [ -n "${XDG_CONFIG_HOME:-}" ] && [[ $XDG_CONFIG_HOME == "$E2E_TMP"/* ]] && rm -rf "$XDG_CONFIG_HOME"
  fresh_config
}

# find_window NAME: the id of the visible window with this name, waiting at most 30 s.
find_window() {
  timeout 30 xdotool search --sync --onlyvisible --name "$1" 2>/dev/null | head -n 1
}

# is_shown NAME: a visible window with this name exists now.
is_shown() {
  [ -n "$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1)" ]
}

# gone NAME: no visible window with this name is left within 30 s.
gone() {
  poll 30 eval "! is_shown '$1'" || { echo "  '$1' is still shown"; return 1; }
}

# has_focus WIN: the window holds the keyboard focus.
has_focus() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ]; }

# start_dialog ARGS...: starts the program and waits for its dialog; sets APP and DIALOG.
start_dialog() {
  "$TOVRIK" "$@" &
  APP=$!
  DIALOG=$(find_window "$DIALOG_NAME")
  [ -n "$DIALOG" ] || { echo "  no dialog for '$*'"; return 1; }
  timeout 30 xdotool windowactivate --sync "$DIALOG" 2>/dev/null
  poll 30 has_focus "$DIALOG" || { echo "  the dialog has no focus"; return 1; }
}

# click_twips WIN WIDTH_TWIPS X Y: clicks the point (X, Y) of the window's client
# area, given in twips; the scale comes from the client width in pixels, so it
# holds at whatever density the toolkit converts twips with.
click_twips() {
  local win=$1 width_twips=$2 x=$3 y=$4 info ox oy w
  info=$(xwininfo -id "$win")
  ox=$(awk '/Absolute upper-left X/ {print $4}' <<<"$info")
  oy=$(awk '/Absolute upper-left Y/ {print $4}' <<<"$info")
  w=$(awk '/Width:/ {print $2}' <<<"$info")
  # Bounded: a pointer already at the place never reports a move.
  timeout 30 xdotool mousemove --sync $((ox + x * w / width_twips)) $((oy + y * w / width_twips))
  xdotool click 1
}

# Centres of the dialog's controls, in twips of the client area (frame + place).
click_ok() { click_twips "$DIALOG" $DIALOG_WIDTH_TWIPS 667 6427; }
click_cancel() { click_twips "$DIALOG" $DIALOG_WIDTH_TWIPS 2047 6427; }
click_colour() { click_twips "$DIALOG" $DIALOG_WIDTH_TWIPS $((2880 + 840 + 607)) $((3720 + 2280 + 187)); }
# click_spin_text FRAME_LEFT FRAME_TOP LEFT TOP: into the text box of a spin box.
click_spin_text() { click_twips "$DIALOG" $DIALOG_WIDTH_TWIPS $(($1 + $3 + 247)) $(($2 + $4 + 142)); }
circles_box() { click_spin_text 2880 3720 120 600; }    # UserControl11, "Число кружков"
radius_box() { click_spin_text 4680 120 120 2520; }     # UserControl117, "Радиус окружности"

# type_into_focused TEXT: replaces the focused text box's text by typing.
type_into_focused() {
  xdotool key ctrl+a
  xdotool type --delay 30 "$1"
}

# choose_arrangement N: the arrangement entry N (0..3) by the keyboard: Tab from
# "OK" to the arrangement box, then Home and N times Down.
choose_arrangement() {
  click_twips "$DIALOG" $DIALOG_WIDTH_TWIPS 1087 517   # opens the list
  xdotool key Escape                                    # closes it, the box keeps the focus
  xdotool key Home
  local i
  for ((i = 0; i < $1; i++)); do xdotool key Down; done
}

# Settings file of the fresh settings folder.
ini_file() { echo "$XDG_CONFIG_HOME/tovrik/tovrik.ini"; }

# The [p] group as KEY=VALUE lines, sorted, values without the quotes the INI
# form puts around texts with leading blanks.
ini_group_p() {
  awk '/^\[/ { inp = ($0 == "[p]"); next }
       inp && /=/ { k = substr($0, 1, index($0, "=") - 1); v = substr($0, index($0, "=") + 1)
                    if (v ~ /^".*"$/) v = substr(v, 2, length(v) - 2)
                    print k "=" v }' "$(ini_file)" | LC_ALL=C sort
}

# ini_value KEY: one value of [p].
ini_value() { ini_group_p | awk -v k="$1" 'index($0, k "=") == 1 { print substr($0, length(k) + 2) }'; }

# The 24 first-run values, as ini_group_p shows them.
first_run_values() {
  LC_ALL=C sort <<'EOF'
f=1
l= 0
color= 0
c=Произвольное
u11= 20
u12= 10
u13= 1
u14= 1
u15= 10
u16= 1
u17= 1
u18= 10
u19= 10
u110= 0
u111= 0
u112= 10
u113= 1
u114= 0
u116= 10
u117= 100
u118= 20
c1= 0
c2= 0
c3= 1
EOF
}

# ended_ok: the program has ended within 30 s with status 0.
ended_ok() {
  ends_within "$APP" 30 || { echo "  still running after 30 s"; APP=; return 1; }
  APP=
  [ "$ENDED_STATUS" -eq 0 ] || { echo "  status $ENDED_STATUS"; return 1; }
}

still_running() { kill -0 "$APP" 2>/dev/null; }
no_settings_file() { [ ! -e "$(ini_file)" ] || { echo "  written:"; cat "$(ini_file)"; return 1; }; }
