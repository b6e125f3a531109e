#!/usr/bin/env bash
# Unusual things at the settings file's path: a named pipe, a folder, a
# dangling link, a 20 MB file of junk. "/s" shows its window (and its memory
# stays bounded), a key ends it; "OK" in the dialog shows the failure
# message and leaves the thing as it was, or replaces the oversized file with
# the 24 keys.
set -u
TOVRIK=$1
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/dialog_lib.sh"
trap cleanup EXIT

open_display_with_wm

# make_kind KIND: puts a KIND at the settings file's path of a fresh store.
make_kind() {
  fresh_store
  local file
  file=$(ini_file)
  mkdir -p "$(dirname "$file")"
  case $1 in
    pipe) mkfifo "$file" ;;
    folder) mkdir "$file" ;;
    dangling) ln -s "$XDG_CONFIG_HOME/tovrik/gone.ini" "$file" ;;
    junk) { printf '[p]\nf=1\nu11=" 200"\n'; head -c $((20 * 1024 * 1024)) /dev/urandom; } >"$file" ;;
  esac
  KIND_BEFORE=$(stat -c '%F %i' "$file")
}
kind_unchanged() {
  [ "$(stat -c '%F %i' "$(ini_file)")" = "$KIND_BEFORE" ] || { echo "  now: $(stat -c '%F' "$(ini_file)")"; return 1; }
  [ ! -e "$XDG_CONFIG_HOME/tovrik/gone.ini" ] || { echo "  the link's target was made"; return 1; }
}

# saver_shown: starts "/s" and waits for its window (up to 30 s; how soon it
# shows is measured by scripts/measure_performance.sh).
saver_shown() {
  "$TOVRIK" /s 2>"$XDG_CONFIG_HOME/stderr" &
  APP=$!
  SAVER=$(timeout 30 xdotool search --sync --onlyvisible --class tovrik 2>/dev/null | head -n 1)
  [ -n "$SAVER" ]
}

one_warning_line() {
  local lines
  lines=$(wc -l <"$XDG_CONFIG_HOME/stderr")
  [ "$lines" -eq 1 ] && grep -q '^tovrik: ' "$XDG_CONFIG_HOME/stderr" ||
    { echo "  standard error:"; cat "$XDG_CONFIG_HOME/stderr"; return 1; }
}

# Peak resident memory of the program, in kB, below the limit (a bound that
# catches a file read whole; the figure itself is measured by
# scripts/measure_performance.sh).
memory_below() {
  local peak
  peak=$(awk '/^VmHWM/ {print $2}' "/proc/$APP/status")
  echo "  peak resident memory ${peak} kB"
  [ -n "$peak" ] && [ "$peak" -lt $(($1 * 1024)) ]
}

root_shot() { import -window root "$1" 2>/dev/null; }

key_ends_saver() {
  xdotool key space
  ended_ok
}

# The failure message: a window named just "Товрики" over the open dialog.
failure_message_shown() {
  local box
  box=$(timeout 30 xdotool search --sync --onlyvisible --name '^Товрики$' 2>/dev/null | head -n 1)
  [ -n "$box" ] || { echo "  no message"; return 1; }
  timeout 30 xdotool windowactivate --sync "$box" 2>/dev/null
  xdotool key Return
  gone '^Товрики$'
}

for kind in pipe folder dangling junk; do
  make_kind $kind
  check "$kind: '/s' shows its window" saver_shown
  check "$kind: one warning line on standard error" one_warning_line
  [ $kind = junk ] && check "$kind: under 256 MB of memory" memory_below 256
  if [ $kind = junk ]; then
    check "$kind: circles drawn" lit_in_time 60 root_shot 1024x768+0+0
    check "$kind: still under 256 MB once circles are drawn" memory_below 256
  fi
  check "$kind: a key ends it" key_ends_saver
  check "$kind: the dialog opens" start_dialog
  click_ok
  if [ $kind = junk ]; then
    check "$kind: 'OK' saves and ends" ended_ok
    check "$kind: the file now holds the 24 keys only" \
      diff <(first_run_values) <(ini_group_p)
    check "$kind: and nothing else" test "$(grep -c . "$(ini_file)")" -eq 25
  else
    check "$kind: 'OK' shows the failure message" failure_message_shown
    check "$kind: the dialog stays open" still_running
    check "$kind: the path is left as it was" kind_unchanged
    click_cancel
    check "$kind: 'Отмена' then ends it" ended_ok
  fi
done
finish
