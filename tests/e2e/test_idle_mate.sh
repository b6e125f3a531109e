#!/usr/bin/env bash
# MATE's screen saver runs the saver as its theme "screensavers-tovrik", from
# the theme entry as `cmake --install` puts it: the daemon, under Xvfb with a
# session bus of the test's own, runs tovrik in its full-screen window, where
# circles show, and stops it when it is deactivated; its preferences run it in
# their 480x300 preview pane, where circles show too. The settings draw the
# frame of coloured bands along the picture's edges, so that where the picture
# lies is told by its frame, whatever the random circles do.
#
# The build is not installed, and the daemon runs a theme's program only from
# one of its engine folders: the test puts a link of its own to the built
# saver into the folder of the installed entry's Exec program and gives the
# daemon a copy of the entry whose Exec names that link, at the entry's
# installed place under a scratch data folder.
set -u
TOVRIK=$1
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/idle_lib.sh"
root=$(cd "$(dirname "$0")/../.." && pwd)
tovrik=$(readlink -f "$TOVRIK")

DAEMON_PID="" PREFS_PID="" LINK="" MADE_FOLDER=""
cleanup() {
  end_process "$PREFS_PID" "$DAEMON_PID"
  [ -n "${BUS_PID:-}" ] && end_process "$BUS_PID"
  [ -n "$LINK" ] && rm -f "$LINK"
  [ -n "$MADE_FOLDER" ] && rmdir "$MADE_FOLDER" 2>/dev/null
  e2e_cleanup
}
trap cleanup EXIT
# The link in the system's folder goes also when the test is ended by a signal.
trap 'exit 1' TERM INT HUP

stage=$E2E_TMP/stage/usr
cmake --install "$(dirname "$TOVRIK")" --prefix "$stage" >/dev/null || { echo "cmake --install failed"; exit 1; }
relative=share/applications/screensavers/tovrik.desktop
installed=$stage/$relative
check "the installed theme entry is the one in data/" cmp "$root/data/screensavers/tovrik.desktop" "$installed"

entry_value() { # entry_value FILE KEY: the key's value in the [Desktop Entry] group
  awk -F= -v k="$2" '/^\[/ { g = ($0 == "[Desktop Entry]"); next } g && $1 == k { print substr($0, length(k) + 2); exit }' "$1"
}
read -r program arguments <<<"$(entry_value "$installed" Exec)"
engine=$(dirname "$program")
check "the entry's program is in an engine folder the daemon knows ($engine)" \
  bash -c 'strings /usr/bin/mate-screensaver | grep -qx "$1"' _ "$engine"

if [ ! -d "$engine" ] && [ -w "$(dirname "$engine")" ]; then
  mkdir "$engine" && MADE_FOLDER=$engine
fi
if [ ! -w "$engine" ]; then
  echo "skipped: $engine cannot be written here (run as root), so the daemon cannot be given the built saver"
  finish
  exit
fi
LINK=$engine/tovrik-e2e-$$
ln -s "$tovrik" "$LINK"

# The daemon's data folders: the scratch one, with the entry at its installed
# place (and so the theme id), then the system's, for the daemon's own menu.
data=$E2E_TMP/data
mkdir -p "$(dirname "$data/$relative")"
sed "s|^Exec=$program |Exec=$LINK |" "$installed" >"$data/$relative"
export XDG_DATA_DIRS=$data/share:/usr/share
check "the daemon's copy differs from the installed entry only in the Exec program" \
  test "$(diff "$installed" "$data/$relative" | grep -c '^[<>]')|$(entry_value "$data/$relative" Exec)" = "2|$LINK $arguments"

# Settings (dconf, under the scratch XDG_CONFIG_HOME) and the bus (which
# starts dconf's service with this environment), in that order. The daemon
# hands its savers HOME but not XDG_CONFIG_HOME, so the settings folder is the
# one of a scratch home: the saver reads the test's settings, not the user's.
scratch_dir home
export HOME=$home XDG_CONFIG_HOME=$home/.config
mkdir -p "$XDG_CONFIG_HOME"
framed_settings
start_xvfb 1024x768x24 -br || exit 1  # a black root: what is lit is the saver's
start_session_bus || exit 1
# The daemon's menu of themes is shown only in MATE: under another desktop's
# name this daemon crashes when activated.
export XDG_CURRENT_DESKTOP=MATE
unset WAYLAND_DISPLAY
for setting in "mode single" "themes ['screensavers-tovrik']" "lock-enabled false"; do
  read -r key value <<<"$setting"
  gsettings set org.mate.screensaver "$key" "$value"
done
check "the theme is chosen" test "$(gsettings get org.mate.screensaver themes)" = "['screensavers-tovrik']"

# saver_of PARENT: the id of the built saver run by PARENT (a child whose
# program is the built tovrik), if one runs.
saver_of() {
  local pid
  for pid in $(pgrep -P "$1"); do
    [ "$(readlink -f "/proc/$pid/exe" 2>/dev/null)" = "$tovrik" ] && process_alive "$pid" && { echo "$pid"; return 0; }
  done
  return 1
}
runs_saver() { saver_of "$1" >/dev/null; }
no_saver() { ! runs_saver "$1"; }
window_of() { # window_of PID: the saver's XSCREENSAVER_WINDOW
  tr '\0' '\n' <"/proc/$1/environ" | sed -n 's/^XSCREENSAVER_WINDOW=//p'
}
window_size() { xwininfo -id "$1" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w "x" h }'; }
root_shot() { import -window root "$1"; }
show_log() { sed 's/^/    | /' "$1" | tail -n 30; }

# --- The daemon, activated.
daemon_log=$E2E_TMP/daemon.log
mate-screensaver --no-daemon --debug >"$daemon_log" 2>&1 &
DAEMON_PID=$!
check "the daemon takes its name on the bus" poll 30 bash -c \
  'dbus-send --session --print-reply --dest=org.freedesktop.DBus / org.freedesktop.DBus.NameHasOwner string:org.mate.ScreenSaver | grep -q "boolean true"'
mate-screensaver-command --activate >/dev/null
poll 30 runs_saver "$DAEMON_PID"
started=$?
check "the daemon runs the built saver" test "$started" -eq 0
if [ "$started" -eq 0 ]; then
  saver=$(saver_of "$DAEMON_PID")
  check "its command is the entry's Exec line" grep -qF "Setting command for job: '$LINK $arguments'" "$daemon_log"
  window=$(window_of "$saver")
  check "the saver is given a window ($window)" grep -qxE '0x[0-9A-F]+' <<<"$window"
  check "that window covers the screen" test "$(window_size "$window")" = 1024x768
  check "the picture covers the screen: its frame shows along all four edges" \
    lit_in_time 60 root_shot 1x768+0+0 1x768+1023+0 1024x1+0+0 1024x1+0+767
  mate-screensaver-command --deactivate >/dev/null
  check "deactivating the daemon ends the saver" wait_gone "$saver" 30
else
  grep -F 'Setting command for job' "$daemon_log"
  show_log "$daemon_log"
fi
end_process "$DAEMON_PID"
DAEMON_PID=""

# --- The preferences, whose preview runs the chosen theme.
prefs_log=$E2E_TMP/prefs.log
mate-screensaver-preferences >"$prefs_log" 2>&1 &
PREFS_PID=$!
poll 30 runs_saver "$PREFS_PID"
started=$?
check "the preferences run the built saver in their preview" test "$started" -eq 0
if [ "$started" -eq 0 ]; then
  saver=$(saver_of "$PREFS_PID")
  preview=$(window_of "$saver")
  check "the preview's window ($preview) is 480x300" test "$(window_size "$preview")" = 480x300
  preview_shot() { import -window "$preview" "$1"; }
  # The screen's 4:3 picture in the pane: 400x300 between bars of 40 pixels.
  check "the preview shows the picture from column 40 to 439" \
    lit_in_time 60 preview_shot 1x300+40+0 1x300+439+0
  # The preferences leave their preview's program running when they are
  # killed; the saver ends by itself once its window has gone with them.
  kill -TERM "$PREFS_PID"
  wait_gone "$PREFS_PID" 30
  check "the preview's saver ends once the preferences have gone" wait_gone "$saver" 30
  end_process "$saver"
else
  show_log "$prefs_log"
fi
end_process "$PREFS_PID"
PREFS_PID=""
finish
