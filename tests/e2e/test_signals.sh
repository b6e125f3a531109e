#!/usr/bin/env bash
# SIGTERM, SIGINT and SIGHUP end the saver and the dialog at once and save
# nothing, also when the starting process left them ignored; a save loop killed
# by SIGTERM over and over always leaves the old or the new 24 keys, and what
# an interrupted save left is gone after the next start.
set -u
TOVRIK=$1
SAVE_LOOP=${TOVRIK_STORE_SAVE_LOOP:?the save loop helper}
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/dialog_lib.sh"
trap cleanup EXIT

open_display_with_wm

# A store holding settings other than the first-run ones.
stored_settings() {
  fresh_store
  mkdir -p "$XDG_CONFIG_HOME/tovrik"
  printf '[p]\nf=1\nc=%s\nu11=" 33"\n' 'Линия' >"$(ini_file)"
  cp "$(ini_file)" "$XDG_CONFIG_HOME/before"
}
store_unchanged() { cmp -s "$(ini_file)" "$XDG_CONFIG_HOME/before" || { echo "  store changed"; return 1; }; }

# ends_by SIGNAL: the program ends (within 30 s), killed by that signal.
ends_by() {
  kill "-$1" "$APP"
  ends_within "$APP" 30 || { echo "  still running 30 s after SIG$1"; APP=; return 1; }
  APP=
  [ "$ENDED_STATUS" -eq $((128 + $(kill -l "$1"))) ] || { echo "  status $ENDED_STATUS"; return 1; }
}

# at_default PID: no thread of the process blocks, ignores or catches SIGHUP,
# SIGINT or SIGTERM (bits 1, 2 and 15 of the masks in /proc).
at_default() {
  local task field mask
  for task in /proc/"$1"/task/*; do
    for field in SigBlk SigIgn SigCgt; do
      mask=$(awk -v f="$field:" '$1 == f {print $2}' "$task/status")
      (( (16#$mask & 16#4003) == 0 )) || { echo "  $field $mask in $task"; return 1; }
    done
  done
}

saver_window() {
  timeout 30 xdotool search --sync --onlyvisible --class tovrik >/dev/null 2>&1 ||
    { echo "  no saver window"; return 1; }
}

for sig in TERM INT HUP; do
  stored_settings
  "$TOVRIK" /s &
  APP=$!
  check "'/s' shows its window" saver_window
  check "SIG$sig ends '/s' at once" ends_by "$sig"
  check "the store is unchanged after SIG$sig to '/s'" store_unchanged

  stored_settings
  check "the dialog opens" start_dialog
  circles_box
  type_into_focused 77
  xdotool key Tab
  check "SIG$sig ends the dialog at once" ends_by "$sig"
  check "the store is unchanged after SIG$sig to the dialog" store_unchanged
done

# Started with the ending signals ignored, as a host may leave them.
stored_settings
(trap '' TERM INT HUP; exec "$TOVRIK" /s) &
APP=$!
check "'/s' started with SIGTERM ignored shows its window" saver_window
check "every thread of it has the ending signals at their default" at_default "$APP"
check "SIGTERM still ends it at once" ends_by TERM
stored_settings
(trap '' TERM INT HUP; exec "$TOVRIK") &
APP=$!
DIALOG=$(find_window "$DIALOG_NAME")
check "the dialog started with SIGHUP ignored opens" test -n "$DIALOG"
check "every thread of it has the ending signals at their default" at_default "$APP"
check "SIGHUP still ends it at once" ends_by HUP

# The save loop under SIGTERM.
fresh_store
store="$XDG_CONFIG_HOME/tovrik/tovrik.ini"
mkdir -p "$(dirname "$store")"
# The first run saves at least once before the signal, so that every later
# run finds a whole set to start from.
"$SAVE_LOOP" "$store" save >/dev/null &
pid=$!
check "the save loop saves a first whole set" poll 60 test -s "$store"
end_process "$pid"
mixtures=0 leftovers=0 runs=60
for n in $(seq $runs); do
  "$SAVE_LOOP" "$store" save >"$XDG_CONFIG_HOME/out" 2>&1 &
  pid=$!
  sleep "0.$((RANDOM % 20 + 5))"
  end_process "$pid"
  removed=$(awk '/^removed/ {print $2}' "$XDG_CONFIG_HOME/out")
  leftovers=$((leftovers + ${removed:-0}))
  if ! now=$("$SAVE_LOOP" "$store" check); then
    mixtures=$((mixtures + 1))
    echo "  run $n left:"; printf '%s\n' "$now" | head -5
  fi
done
echo "  $runs runs; leftovers of interrupted saves removed at the next start: $leftovers"
check "after every SIGTERM the store holds one whole set of 24 keys" test "$mixtures" -eq 0
"$SAVE_LOOP" "$store" clean >/dev/null
check "after the next start only the store file is left in its folder" \
  test "$(ls -A "$(dirname "$store")")" = "tovrik.ini"
finish
