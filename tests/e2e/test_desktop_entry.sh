#!/usr/bin/env bash
# The menu entry as installed: its Exec line, run under Xvfb with the installed
# program, opens the settings dialog, and its icon is installed. The files come
# from `cmake --install` of the build that holds the program, or, when a third
# argument names it, from an installed prefix (such as a package unpacked with
# dpkg -x: ROOT/usr).
set -u
TOVRIK=$1
PREFIX=${3:-}
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/dialog_lib.sh"

trap cleanup EXIT

if [ -z "$PREFIX" ]; then
  PREFIX=$E2E_TMP/stage/usr
  cmake --install "$(dirname "$TOVRIK")" --prefix "$PREFIX" >/dev/null || { echo "cmake --install failed"; exit 1; }
fi
ENTRY=$PREFIX/share/applications/tovrik.desktop

entry_value() { # entry_value KEY: the key's value in the [Desktop Entry] group
  awk -F= -v k="$1" '/^\[/ { g = ($0 == "[Desktop Entry]"); next } g && $1 == k { print substr($0, length(k) + 2); exit }' "$ENTRY"
}

# The Exec line as words, field codes dropped, its program replaced by the
# installed one of that name: the menu finds it on PATH, the test in PREFIX/bin.
exec_command() {
  local line
  line=$(entry_value Exec)
  [ -n "$line" ] || { echo "  no Exec line in $ENTRY"; return 1; }
  read -ra COMMAND <<<"${line//%[fFuUick]/}"
  case ${COMMAND[0]} in
    */*) echo "  Exec names a path: ${COMMAND[0]}"; return 1 ;;
  esac
  [ -x "$PREFIX/bin/${COMMAND[0]}" ] || { echo "  ${COMMAND[0]} is not installed in $PREFIX/bin"; return 1; }
  COMMAND[0]=$PREFIX/bin/${COMMAND[0]}
}

# The dialog's window belongs to the process the entry started and has its title.
dialog_of_entry() {
  "${COMMAND[@]}" &
  APP=$!
  DIALOG=$(find_window "$DIALOG_NAME")
  [ -n "$DIALOG" ] || { echo "  no dialog from '${COMMAND[*]}'"; return 1; }
  local title pid
  title=$(xdotool getwindowname "$DIALOG")
  [ "$title" = 'Параметры заставки "Товрики"' ] || { echo "  window title '$title'"; return 1; }
  pid=$(xdotool getwindowpid "$DIALOG" 2>/dev/null)
  [ "$pid" = "$APP" ] || { echo "  the window belongs to process $pid, not $APP"; return 1; }
  timeout 30 xdotool windowactivate --sync "$DIALOG" 2>/dev/null
  poll 30 has_focus "$DIALOG" || { echo "  the dialog has no focus"; return 1; }
}

icon_installed() {
  local name
  name=$(entry_value Icon)
  [ -n "$name" ] || { echo "  no Icon"; return 1; }
  local f
  for f in scalable/apps/$name.svg 48x48/apps/$name.png 256x256/apps/$name.png; do
    [ -s "$PREFIX/share/icons/hicolor/$f" ] || { echo "  missing icon $f"; return 1; }
  done
}

check "the entry is installed" test -f "$ENTRY"
check "it names an icon that is installed in the hicolor theme" icon_installed
check "its Exec line runs an installed program" exec_command

fresh_store
open_display_with_wm
if dialog_of_entry; then
  check "the Exec line opens the settings dialog" true
  click_cancel
  check "its cancel button ends the program" ended_ok
  check "and nothing is stored" no_settings_file
else
  check "the Exec line opens the settings dialog" false
fi
finish
