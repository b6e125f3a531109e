# Helpers of the Wayland end-to-end tests for a seat with a keyboard and for
# lock screens, on top of wayland_lib.sh (wl_init first).

# wl_start_keyboard: gives the seat of the session's compositor a keyboard
# for the rest of the test (a headless sway's seat has none): a client of
# ours (wl_keyboard.py) holds a virtual keyboard while it runs. Returns once
# the client has made it and the seat lists one keyboard more (each within
# 60 s); WL_KEYBOARD is the client's id.
wl_start_keyboard() {
  local steps=$WL_WORK/keyboard.steps acks=$WL_WORK/keyboard.acks before
  install -m 755 "$(dirname "${BASH_SOURCE[0]}")/wl_keyboard.py" "$WL_WORK/bin/"
  rm -f "$steps"
  mkfifo -m 600 "$steps"
  : >"$acks"
  chown "$WL_USER:" "$steps" "$acks"
  before=$(wl_keyboard_devices)
  wl_spawn WL_KEYBOARD "$WL_WORK/keyboard.log" /usr/bin/python3 "$WL_WORK/bin/wl_keyboard.py" "$steps" "$acks"
  keyboard_came() { grep -qx ready "$acks" && [ "$(wl_keyboard_devices)" -gt "$before" ]; }
  ready_or_log "$WL_KEYBOARD" "$WL_WORK/keyboard.log" keyboard_came ||
    { echo "  the keyboard did not come" >&2; return 1; }
}

# wl_keyboard_devices: how many keyboards the compositor's seats have.
wl_keyboard_devices() {
  wl_msg -t get_seats -r | jq '[.[].devices[] | select(.type == "keyboard")] | length'
}

# wl_key: one key pressed and released on that keyboard; returns once the
# compositor has answered a roundtrip after it (within 30 s).
wl_key() {
  local acks=$WL_WORK/keyboard.acks sent
  sent=$(grep -cx sent "$acks")
  # (bounded: a client that has ended opens the pipe no more)
  timeout 30 sh -c 'echo key >"$1"' - "$WL_WORK/keyboard.steps" || { echo "  the key was not taken" >&2; return 1; }
  key_sent() { [ "$(grep -cx sent "$acks")" -gt "$sent" ]; }
  wl_poll 30 key_sent || { echo "  the key was not sent" >&2; return 1; }
}

# wl_focused PID: a view of the process holds the compositor's focus.
wl_focused() {
  wl_msg -t get_tree -r | jq -e --argjson pid "$1" \
    '[.. | objects | select(.pid? == $pid and .focused == true)] | length > 0' >/dev/null
}

# wl_only_colour FILE COLOUR: every pixel of the picture has that colour.
wl_only_colour() {
  [ "$(convert "$1" -alpha off -fill white +opaque "$2" -fill black -opaque "$2" \
    -format '%[fx:maxima]' info:)" = 0 ]
}

# wl_start_lock VAR COLOUR: starts swaylock in that colour (VAR gets its id)
# and returns once every active output shows it, all of them that colour
# (within 60 s).
wl_start_lock() {
  local var=$1 colour=$2 lock out shot=$WL_WORK/shots/lock.png
  wl_spawn lock "$WL_WORK/lock.log" swaylock -c "${colour#\#}"
  printf -v "$var" '%s' "$lock"
  lock_shows() {
    for out in $(wl_outputs); do
      wl_shot "$out" "$shot" && wl_only_colour "$shot" "$colour" || return 1
    done
  }
  ready_or_log "$lock" "$WL_WORK/lock.log" lock_shows || { echo "  the lock screen does not show" >&2; return 1; }
}

# wl_unlock PID: unlocks as the user does. swaylock unlocks the session at
# SIGUSR1, its own way of being told the password was right, and ends; a
# locker that merely dies leaves the session locked. Returns once it has
# ended (within 30 s).
wl_unlock() {
  kill -USR1 "$1" 2>/dev/null
  wait_gone "$1" 30 || { echo "  swaylock did not end at SIGUSR1" >&2; return 1; }
  wl_stop "$1"
}
