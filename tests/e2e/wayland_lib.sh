# Shared helpers of the Wayland end-to-end tests: an unprivileged user (sway
# refuses root), a private runtime folder, a copy of the program that user can
# run, headless compositors in process groups of their own, and screenshots.
#
# wl_init PROGRAM first; it sets the EXIT trap that stops every group started
# through wl_spawn and removes the work folder.

. "$(dirname "${BASH_SOURCE[0]}")/unprivileged_user.sh"

# The user the session runs as: ourselves, or, as root, a system user of the tests.
wl_user() {
  if [ "$(id -u)" -ne 0 ]; then
    id -un
    return
  fi
  unprivileged_user
}

wl_init() { # wl_init PROGRAM
  WL_USER=$(wl_user) || return 1
  # In /tmp whatever TMPDIR says: the session's user must be able to enter it,
  # and the sockets in it must keep to the length a socket's path may have.
  WL_WORK=$(mktemp -d /tmp/tovrik-wl.XXXXXX)
  WL_GROUPS=()
  trap wl_cleanup EXIT
  chmod 755 "$WL_WORK"
  mkdir -p "$WL_WORK/bin" "$WL_WORK/run" "$WL_WORK/home/.config" "$WL_WORK/shots"
  cp "$1" "$WL_WORK/bin/tovrik"
  chmod 755 "$WL_WORK/bin" "$WL_WORK/bin/tovrik"
  chmod 700 "$WL_WORK/run"
  chown -R "$WL_USER:" "$WL_WORK/run" "$WL_WORK/home" "$WL_WORK/shots"
  WL_AS=()
  if [ "$(id -u)" -eq 0 ]; then
    WL_AS=(setpriv --reuid="$(id -u "$WL_USER")" --regid="$(id -g "$WL_USER")" --clear-groups)
  fi
  WAYLAND_DISPLAY='' SWAYSOCK=''
}

# wl_session_env: WL_ENV becomes the clean environment of the session's
# commands: its folders and sockets, and no DISPLAY unless a command sets one.
wl_session_env() {
  WL_ENV=(HOME="$WL_WORK/home" PATH="$WL_WORK/bin:/usr/bin:/bin" XDG_RUNTIME_DIR="$WL_WORK/run"
    XDG_CONFIG_HOME="$WL_WORK/home/.config" LANG=C.UTF-8)
  [ -z "${WAYLAND_DISPLAY:-}" ] || WL_ENV+=(WAYLAND_DISPLAY="$WAYLAND_DISPLAY")
  [ -z "${SWAYSOCK:-}" ] || WL_ENV+=(SWAYSOCK="$SWAYSOCK")
  [ -z "${ASAN_OPTIONS:-}" ] || WL_ENV+=(ASAN_OPTIONS="$ASAN_OPTIONS")
}

# wl_as [NAME=VALUE...] COMMAND...: runs a command as the session's user, in
# the session's home: the caller's folder (the build folder of a checkout) may
# be one that user cannot enter.
wl_as() {
  wl_session_env
  "${WL_AS[@]}" env -i -C "$WL_WORK/home" "${WL_ENV[@]}" "$@"
}

# wl_now: microseconds since the epoch, for bounds in wall-clock time.
wl_now() { echo $((${EPOCHREALTIME//[.,]/})); }

# wl_poll SECONDS COMMAND...: runs the command every 0.1 s until it succeeds;
# fails once that much wall-clock time has passed (and it was tried at least
# once), however long each try takes on a loaded machine.
wl_poll() {
  local end=$(($(wl_now) + $1 * 1000000))
  shift
  while :; do
    "$@" && return 0
    [ "$(wl_now)" -lt "$end" ] || return 1
    sleep 0.1
  done
}

# wl_holds_for SECONDS COMMAND...: the command succeeds at every look, 0.1 s
# apart, over that much wall-clock time (for what must not happen); a slow
# command makes the looks fewer, not the time shorter.
wl_holds_for() {
  local end=$(($(wl_now) + $1 * 1000000))
  shift
  while :; do
    "$@" || return 1
    [ "$(wl_now)" -lt "$end" ] || return 0
    sleep 0.1
  done
}

# ready_or_log PID LOG COMMAND...: the command succeeds within 60 s while the
# process runs; else the end of its log is shown.
ready_or_log() {
  local pid=$1 from=$2 end=$(($(wl_now) + 60000000))
  shift 2
  while :; do
    "$@" && return 0
    kill -0 "$pid" 2>/dev/null || break
    [ "$(wl_now)" -lt "$end" ] || break
    sleep 0.1
  done
  sed 's/^/  | /' "$from" | tail -n 10
  return 1
}

# wl_spawn VAR LOG COMMAND...: starts wl_as COMMAND (in the session's home) in
# a process group of its own, output to LOG; VAR gets its id, which is also the group's. The command
# itself has that id (setsid, setpriv and env replace themselves), so `wait`
# gives its status.
wl_spawn() {
  local var=$1 log=$2
  shift 2
  wl_session_env
  setsid "${WL_AS[@]}" env -i -C "$WL_WORK/home" "${WL_ENV[@]}" "$@" >"$log" 2>&1 </dev/null &
  local spawned=$!
  WL_GROUPS+=("$spawned")
  printf -v "$var" '%s' "$spawned"
}

# wl_stop PID: ends the process group PID and everything in it (SIGTERM, then
# SIGKILL after 5 s), and reaps its leader.
wl_stop() {
  local pid=$1 i
  [ -n "$pid" ] || return 0
  kill -TERM -- "-$pid" 2>/dev/null || true
  for i in $(seq 50); do
    pgrep -g "$pid" >/dev/null || break
    sleep 0.1
  done
  kill -KILL -- "-$pid" 2>/dev/null || true
  { wait "$pid"; } 2>/dev/null || true
  local kept=() g
  for g in "${WL_GROUPS[@]}"; do [ "$g" = "$pid" ] || kept+=("$g"); done
  WL_GROUPS=("${kept[@]}")
  return 0
}

wl_cleanup() {
  local i
  for ((i = ${#WL_GROUPS[@]} - 1; i >= 0; i--)); do wl_stop "${WL_GROUPS[i]}"; done
  if [ -n "${WL_WORK:-}" ]; then rm -rf "$WL_WORK"; fi
  WL_WORK=
  # The shared helpers' scratch folder, where a test uses them too.
  if declare -F e2e_cleanup >/dev/null; then e2e_cleanup; fi
}

# wl_fresh_settings [INI]: an empty settings folder for the session's user, or
# one holding the given settings file.
wl_fresh_settings() {
  rm -rf "$WL_WORK/home/.config/tovrik"
  if [ -n "${1:-}" ]; then
    mkdir -p "$WL_WORK/home/.config/tovrik"
    cp "$1" "$WL_WORK/home/.config/tovrik/tovrik.ini"
    chown -R "$WL_USER:" "$WL_WORK/home/.config/tovrik"
  fi
}

# wl_start_sway [COUNT CONFIG LINES...]: headless sway with no Xwayland and no
# input devices; by default two outputs, 1280x720 at scale 1 and 1024x768 at
# scale 2 to its right, else COUNT outputs set up by the given lines. Exports
# WAYLAND_DISPLAY and SWAYSOCK; SWAY is its process id.
wl_start_sway() {
  local count=2
  local lines=("output HEADLESS-1 mode 1280x720 position 0 0 scale 1"
    "output HEADLESS-2 mode 1024x768 position 1280 0 scale 2")
  if [ "$#" -gt 0 ]; then
    count=$1
    shift
    lines=("$@")
  fi
  WAYLAND_DISPLAY='' SWAYSOCK=''
  wl_sway SWAY sway "${lines[@]}" -- WLR_BACKENDS=headless WLR_HEADLESS_OUTPUTS="$count"
}

# wl_start_nested_sway COUNT: sway inside the current session, its COUNT
# outputs (WL-1, ...) being windows there; closing such a window removes that
# output. Keeps the outer session in WL_OUTER_DISPLAY and WL_OUTER_SOCK, then
# exports the nested one's; NESTED is its process id.
# It starts with one output and adds the others one by one: started with
# several at once, a nested sway 1.10 can draw into a window before the outer
# one has configured it, and the outer sway drops it for that protocol error.
wl_start_nested_sway() {
  WL_OUTER_DISPLAY=$WAYLAND_DISPLAY WL_OUTER_SOCK=$SWAYSOCK
  wl_sway NESTED nested -- WLR_BACKENDS=wayland WLR_WL_OUTPUTS=1 || return
  local n
  for n in $(seq 2 "$1"); do
    wl_msg create_output >/dev/null || return
    poll 30 wl_has_outputs "$n" ||
      { echo "  the nested sway did not make output $n" >&2; return 1; }
  done
  [ "$1" -lt 2 ] || wl_background_shown
}
wl_has_outputs() { [ "$(wl_outputs | wc -l)" -ge "$1" ]; }

# wl_outer COMMAND...: runs a command in the outer session.
wl_outer() { WAYLAND_DISPLAY=$WL_OUTER_DISPLAY SWAYSOCK=$WL_OUTER_SOCK wl_as "$@"; }

# wl_sway VAR NAME [CONFIG LINES...] -- [NAME=VALUE...]: starts sway with
# those lines and that environment (and the options in WL_SWAY_ARGS) and waits
# until it answers.
wl_sway() {
  local var=$1 name=$2 config=$WL_WORK/$2.config lines=() started
  shift 2
  while [ "$#" -gt 0 ] && [ "$1" != -- ]; do lines+=("$1"); shift; done
  shift
  # A background of a colour of its own on every release (newer ones show
  # black, as the saver does, where none is set).
  {
    echo "xwayland disable"
    echo "output * bg $WL_BACKGROUND solid_color"
    printf '%s\n' "${lines[@]}"
  } >"$config"
  chmod 644 "$config"
  local before
  before=$(cd "$WL_WORK/run" && ls -d wayland-* 2>/dev/null | grep -v '\.lock$' || true)
  wl_spawn started "$WL_WORK/$name.log" "$@" WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman \
    sway ${WL_SWAY_ARGS:-} --config "$config"
  printf -v "$var" '%s' "$started"
  local display sock end=$(($(wl_now) + 60000000))
  sock=$WL_WORK/run/sway-ipc.$(id -u "$WL_USER").$started.sock
  while [ "$(wl_now)" -lt "$end" ]; do
    display=$(cd "$WL_WORK/run" && ls -d wayland-* 2>/dev/null | grep -v '\.lock$' |
      grep -vxF "${before:-none}" | head -n 1 || true)
    if [ -S "$sock" ] && [ -n "$display" ]; then
      export WAYLAND_DISPLAY=$display SWAYSOCK=$sock
      wl_as swaymsg -t get_version >/dev/null 2>&1 && { wl_background_shown; return; }
    fi
    kill -0 "$started" 2>/dev/null || break
    sleep 0.1
  done
  echo "  sway did not start:" >&2
  sed 's/^/  /' "$WL_WORK/$name.log" | tail -n 20 >&2
  return 1
}

wl_msg() { wl_as swaymsg "$@"; }

# The background sway's outputs show, drawn by a client of its own (swaybg).
WL_BACKGROUND='#3f3f3f'
# wl_background_shown: within 60 s every active output shows the background.
wl_background_shown() {
  local out shot=$WL_WORK/shots/background.png want pixel end
  want=$(convert xc:"$WL_BACKGROUND" -format '%[pixel:p{0,0}]' info:)
  for out in $(wl_outputs); do
    end=$(($(wl_now) + 60000000))
    while :; do
      pixel=
      wl_shot "$out" "$shot" && pixel=$(convert "$shot" -format '%[pixel:p{0,0}]' info:)
      [ "$pixel" = "$want" ] || [ "$(wl_now)" -ge "$end" ] && break
      sleep 1
    done
    [ "$pixel" = "$want" ] || { echo "  $out does not show the background ($pixel)" >&2; return 1; }
  done
}

# wl_globals: the interfaces of the globals the session's compositor offers,
# one a line.
wl_globals() {
  XDG_RUNTIME_DIR=$WL_WORK/run /usr/bin/python3 "$(dirname "${BASH_SOURCE[0]}")/wayland_globals.py"
}

# wl_outputs: the names of the active outputs, one a line.
wl_outputs() {
  wl_msg -t get_outputs -r | jq -r '.[] | select(.active) | .name'
}

# wl_shot OUTPUT FILE: a screenshot of one output in its device pixels.
# The cursor is in it where the compositor shows one (-c: a compositor that
# draws it apart from the output's contents leaves it out otherwise). Not
# compressed (-l 0): each is read a few times at most, and a loaded machine
# takes less time over it.
wl_shot() {
  local tmp="$WL_WORK/shots/shot-$RANDOM$RANDOM.png"
  wl_as timeout 20 grim -c -l 0 -o "$1" "$tmp" 2>/dev/null && mv "$tmp" "$2"
}

# wl_rss_kb PID: resident memory of a process in kB.
wl_rss_kb() { awk '$1 == "VmRSS:" {print $2}' "/proc/$1/status" 2>/dev/null; }

# A pointer for a seat that has none: wayvnc offers the compositor's virtual
# pointer to a VNC client on a local socket, and a client of ours, connected
# for the whole test (vnc_pointer.py), sends it the events wl_pointer asks for.
# wl_start_pointer OUTPUT: starts both for that output and waits (up to 60 s
# each) until the client is connected and the seat has one pointer more;
# WL_VNC_PIDS lists the wayvnc processes started. A wayvnc that has a control
# socket (one path for all by default, which a second instance finds taken)
# gets one of its own.
wl_start_pointer() {
  local socket=$WL_WORK/run/vnc-$1.sock vnc client control=() pointers
  wayvnc --help 2>&1 | grep -q -- '--socket=' && control=(--socket="$WL_WORK/run/vnc-control-$1.sock")
  pointers=$(wl_pointer_devices)
  wl_spawn vnc "$WL_WORK/wayvnc-$1.log" wayvnc "${control[@]}" --unix-socket --output="$1" "$socket"
  WL_VNC_PIDS="${WL_VNC_PIDS:-} $vnc"
  local end=$(($(wl_now) + 60000000))
  while [ "$(wl_now)" -lt "$end" ]; do
    [ -S "$socket" ] && break
    kill -0 "$vnc" 2>/dev/null || break
    sleep 0.1
  done
  if [ ! -S "$socket" ]; then
    echo "  wayvnc did not start:" >&2
    tail -n 5 "$WL_WORK/wayvnc-$1.log" >&2
    return 1
  fi
  local steps=$WL_WORK/pointer-$1.steps acks=$WL_WORK/pointer-$1.acks
  mkfifo "$steps"
  : >"$acks"
  setsid /usr/bin/python3 "$(dirname "${BASH_SOURCE[0]}")/vnc_pointer.py" "$socket" "$steps" "$acks" \
    >"$WL_WORK/pointer-$1.log" 2>&1 </dev/null &
  client=$!
  WL_GROUPS+=("$client")
  end=$(($(wl_now) + 60000000))
  while [ "$(wl_now)" -lt "$end" ]; do
    grep -qx ready "$acks" && [ "$(wl_pointer_devices)" -gt "$pointers" ] && return 0
    kill -0 "$client" 2>/dev/null || break
    sleep 0.1
  done
  echo "  the pointer did not come:" >&2
  tail -n 5 "$WL_WORK/pointer-$1.log" "$WL_WORK/wayvnc-$1.log" >&2
  return 1
}

# wl_pointer_devices: how many pointers the compositor's seats have.
wl_pointer_devices() {
  wl_msg -t get_seats -r | jq '[.[].devices[] | select(.type == "pointer")] | length'
}

# wl_pointer OUTPUT STEP...: each step "X Y BUTTONS" moves the pointer to X,Y
# of the output (in its device pixels) with the buttons of the mask held (1 the
# left one, 8 the wheel turned up), a tenth of a second apart; returns once all
# were sent. The last place is kept in WL_POINTER_AT[OUTPUT] as "X Y".
declare -gA WL_POINTER_AT=()
wl_pointer() {
  local output=$1 acks=$WL_WORK/pointer-$1.acks sent last
  last=${*: -1}
  WL_POINTER_AT[$output]=${last% *}
  shift
  sent=$(grep -cx sent "$acks")
  # (bounded: a client that has ended opens the pipe no more)
  timeout 30 sh -c 'printf "%s\n" "$1" >"$2"' - "$(IFS=';'; echo "$*")" "$WL_WORK/pointer-$output.steps"
  pointer_sent() { [ "$(grep -cx sent "$acks")" -gt "$sent" ]; }
  wl_poll 30 pointer_sent && return 0
  echo "  the pointer steps were not sent" >&2
  return 1
}

# wl_still_shot OUTPUT FILE: a screenshot of the output once it has stopped
# changing, three in a row alike (as it does with the saver held, once its
# last commit has reached the screen); fails after 30 tries.
wl_still_shot() {
  local last=$WL_WORK/shots/still-$RANDOM$RANDOM.png same=0 i
  wl_shot "$1" "$last" || return 1
  for i in $(seq 30); do
    sleep 0.3
    wl_shot "$1" "$2" || return 1
    if compare -metric AE "$last" "$2" null: 2>/dev/null; then
      same=$((same + 1))
      [ "$same" -ge 2 ] && { rm -f "$last"; return 0; }
    else
      same=0
    fi
    cp "$2" "$last"
  done
  rm -f "$last"
  return 1
}

# wl_changed_near A B X Y [X Y...]: the two pictures differ somewhere in an
# 80x80 box around one of the places (from 16 pixels above and left of it,
# where a cursor's tip is, to past its tail at scale 2); WL_CHANGED_AT tells
# the boxes that differ.
wl_changed_near() {
  local a=$1 b=$2 box
  shift 2
  WL_CHANGED_AT=
  while [ "$#" -ge 2 ]; do
    box=80x80+$(($1 > 16 ? $1 - 16 : 0))+$(($2 > 16 ? $2 - 16 : 0))
    shift 2
    [ "$(convert "$a" -crop "$box" +repage \( "$b" -crop "$box" +repage \) \
      -compose difference -composite -format '%[fx:maxima]' info:)" = 0 ] ||
      WL_CHANGED_AT="$WL_CHANGED_AT $box"
  done
  [ -n "$WL_CHANGED_AT" ]
}

# wl_circles FILE: bounding boxes of the isolated lit shapes of a picture,
# "W H X Y" each (two circles that overlap form one larger shape).
wl_circles() {
  convert "$1" -colorspace gray -threshold 0 \
    -define connected-components:verbose=true -connected-components 8 null: |
    awk '$NF ~ /(255|white)/ && split($2, g, /[x+]/) == 4 { print g[1], g[2], g[3], g[4] }'
}

# wl_black_share FILE: the share of exactly black pixels, 0 to 1.
wl_black_share() {
  convert "$1" -fill white +opaque black -colorspace gray -negate -format '%[fx:mean]' info:
}

# wl_dark_within OUTPUT SECONDS: some screenshot of the output taken within the
# time is mostly black, as the saver shows it (the background is grey).
wl_dark_within() {
  local shot=$WL_WORK/shots/dark-$1.png end=$(($(wl_now) + $2 * 1000000))
  while :; do
    wl_shot "$1" "$shot" &&
      awk -v s="$(wl_black_share "$shot")" 'BEGIN { exit !(s > 0.5) }' && return 0
    [ "$(wl_now)" -lt "$end" ] || break
    sleep 1
  done
  echo "  $1 is not dark"
  return 1
}

# wl_has_colour FILE COLOUR: some pixel of the picture has exactly that colour.
wl_has_colour() {
  [ "$(convert "$1" -alpha off -fill black +opaque "$2" -fill white -opaque "$2" \
    -format '%[fx:maxima]' info:)" != 0 ]
}
