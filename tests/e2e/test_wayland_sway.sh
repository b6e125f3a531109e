#!/usr/bin/env bash
# The saver on headless sway with two outputs, 1280x720 at scale 1 and
# 1024x768 at scale 2: each output is covered, with circles in its device
# pixels; keys, clicks, the wheel and the ending signals end it and pointer
# motion does not; the cursor is hidden; an output's scale, turn and mode
# changed while it runs; a second saver ending at once; full screen taken by
# another client and regained; outputs added, removed and hidden while it
# runs; and the compositor going away. Clicks, the wheel, motion and the cursor come from a virtual pointer
# (wayvnc), since the headless seat has none.
set -u
TOVRIK=$1
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/wayland_lib.sh"
wl_init "$TOVRIK" || exit 1
wl_start_sway || exit 1
for out in HEADLESS-1 HEADLESS-2; do
  wl_start_pointer "$out" || exit 1
done
shots=$WL_WORK/shots
APP=
wl_shot HEADLESS-1 "$shots/empty.png"
BACKGROUND=$(convert "$shots/empty.png" -format '%[pixel:p{0,0}]' info:)

# covered OUTPUT...: within 30 s each output shows the saver: pictures that
# are mostly black and have no pixel of the compositor's own background
# (BACKGROUND) show, together, at least five circles 21 device pixels across,
# the size a circle of size 10 has at every scale.
covered() {
  local out i shot ok end
  for out in "$@"; do
    ok=
    : >"$shots/$out.txt"
    end=$(($(wl_now) + 30000000)) i=0
    while [ "$(wl_now)" -lt "$end" ]; do
      i=$((i + 1))
      shot=$shots/$out-$i.png
      wl_shot "$out" "$shot" || { sleep 1; continue; }
      if awk -v s="$(wl_black_share "$shot")" 'BEGIN { exit !(s > 0.5) }' &&
        ! wl_has_colour "$shot" "$BACKGROUND"; then
        wl_circles "$shot" >>"$shots/$out.txt"
        [ "$(awk '$1 == 21 && $2 == 21' "$shots/$out.txt" | wc -l)" -ge 5 ] && { ok=1; break; }
      fi
      sleep 1
    done
    [ -n "$ok" ] || {
      echo "  $out: not covered with circles of 21x21 (last picture: black share $(wl_black_share "$shot"), background $(wl_has_colour "$shot" "$BACKGROUND" && echo shows || echo hidden), shapes $(sort "$shots/$out.txt" | uniq -c | sort -rn | head -n 3 | tr '\n' ';'))"
      return 1
    }
  done
}

# ended_with STATUS: the saver ends within 30 s with that exit status.
ended_with() {
  # (a status by signal is ours to check, not for the shell to report)
  wait_gone "$APP" 30 2>/dev/null || { echo "  still running"; wl_stop "$APP"; APP=; return 1; }
  { wait "$APP"; } 2>/dev/null
  local status=$?
  wl_stop "$APP"
  APP=
  [ "$status" -eq "$1" ] || { echo "  status $status"; sed 's/^/  | /' "$WL_WORK/app.log" | tail -n 5; return 1; }
}

running() { kill -0 "$APP" 2>/dev/null || { echo "  the saver ended"; return 1; }; }

# fullscreen_views PID: "OUTPUT MODE MATCHES" for each view of the process:
# its output, its fullscreen_mode and whether its rectangle is the output's.
fullscreen_views() {
  wl_msg -t get_tree -r | jq -r --argjson pid "$1" '
    .nodes[] | select(.type == "output") | . as $o |
    .. | objects | select(.pid? == $pid) |
    "\($o.name) \(.fullscreen_mode) \(.rect == $o.rect)"' | sort
}
# full_screen_on PID: the process has one view on each of the two outputs,
# both full screen over the whole output.
full_screen_on() {
  [ "$(fullscreen_views "$1")" = "HEADLESS-1 1 true
HEADLESS-2 1 true" ]
}
# shown_full_screen: within 30 s sway shows the saver full screen on both outputs.
shown_full_screen() {
  wl_poll 30 full_screen_on "$APP" || { echo "  its views: $(fullscreen_views "$APP" | tr '\n' ';')"; return 1; }
}

# The saver's protocol log (WAYLAND_DEBUG=1 in its environment), read by
# wayland_log_state.py.
log_state() { /usr/bin/python3 "$(dirname "$0")/wayland_log_state.py" "$WL_WORK/app.log" "$@"; }
# sway_outputs: the active outputs as sway reports them, in the form of the
# log's lines (output NAME X Y SCALE MODE_W MODE_H), and last 1 for an output
# turned by 90 or 270 degrees, else 0. (Which way a turn goes, sway and the
# protocol may tell differently; only whether the sides swap matters here.)
sway_outputs() {
  wl_msg -t get_outputs -r | jq -r '
    .[] | select(.active) |
    "output \(.name) \(.rect.x) \(.rect.y) \(.scale | floor) \(.current_mode.width) \(.current_mode.height) \(if (.transform | test("90|270")) then 1 else 0 end)"' |
    sort
}
log_outputs() { log_state state | awk '$1 == "output" { $8 = $8 % 2; print }' | sort; }
# served_now: the saver's log knows every output as sway now reports it, and
# has, on each, one full-screen surface configured to its logical size that
# has since drawn buffers of its size in device pixels. Only the saver's own
# requests can make this so after a change: the configure of the new size
# comes before any frame of that size.
served_now() {
  local want
  want=$(sway_outputs)
  [ -n "$want" ] && [ "$(log_outputs)" = "$want" ] && log_state served "$(wc -l <<<"$want")" >/dev/null
}
# drawn_anew: within 30 s the saver is served_now; else what differs.
drawn_anew() {
  wl_poll 30 served_now && return 0
  echo "  sway has:"
  sway_outputs | sed 's/^/  | /'
  echo "  the saver's log has:"
  log_state state | sed 's/^/  | /'
  log_state served "$(sway_outputs | wc -l)" | sed 's/^/  |/'
  return 1
}

# cursor_shown OUTPUT X Y: moving the pointer on the output from where it was
# (WL_POINTER_AT) to X,Y changes the picture around one of the two places, as
# a cursor does (this compositor draws its cursor into what screenshots
# show). The saver is held still meanwhile and the picture taken before only
# once it has stopped changing, so that only the cursor can change it; and
# only the boxes around the two places count. Fails with status 1 when
# nothing changes there in the pictures of the 5 s after the motion was sent
# (a compositor draws a cursor at its next frame), 2 when it cannot tell.
cursor_shown() {
  local before=$shots/cursor-$1-a.png after=$shots/cursor-$1-b.png from=${WL_POINTER_AT[$1]:-} end
  [ -n "$from" ] || return 2
  [ -z "$APP" ] || kill -STOP "$APP"
  local status=2
  if wl_still_shot "$1" "$before" && wl_pointer "$1" "$2 $3 0"; then
    status=1 end=$(($(wl_now) + 5000000))
    while [ "$(wl_now)" -lt "$end" ]; do
      sleep 0.5
      wl_shot "$1" "$after" || { status=2; break; }
      # shellcheck disable=SC2086
      wl_changed_near "$before" "$after" $from "$2" "$3" && { status=0; break; }
    done
  fi
  [ -z "$APP" ] || kill -CONT "$APP"
  return "$status"
}
# enters_answered: the saver's protocol log, in the order things happened,
# shows a cursor set (hidden) after the pointer's last entry into one of its
# surfaces, so a look made while the saver is held still comes after the
# saver's answer to that entry. (Counting entries and answers would not do:
# the saver also hides the cursor where the pointer already is when hiding
# is first asked, an answer to no entry.)
enters_answered() {
  local entered answered
  entered=$(grep -nE "wl_pointer[@#][0-9]+\.enter\(" "$WL_WORK/app.log" | tail -n 1 | cut -d: -f1)
  answered=$(grep -nE "wl_pointer[@#][0-9]+\.set_cursor\(" "$WL_WORK/app.log" | tail -n 1 | cut -d: -f1)
  [ -n "$answered" ] && [ "${entered:-0}" -lt "$answered" ]
}
cursor_hidden() {
  wl_poll 30 enters_answered || echo "  the saver did not answer each entry of the pointer by hiding the cursor"
  cursor_shown "$@"
  case $? in
    1) return 0 ;;
    0) echo "  a cursor shows on $1 (the picture changed at$WL_CHANGED_AT)" ;;
    *) echo "  no still picture of $1" ;;
  esac
  return 1
}

# --- Starting and ending -----------------------------------------------------
# Ending by a key (a virtual keyboard that exists before the key), by a click
# after motion over both outputs, by a turn of the wheel, and by each ending
# signal; DISPLAY naming an X server that is not there leaves the Wayland path
# in use. The first saver's pictures are looked at; each of the others, once
# sway shows it full screen on both outputs.
# The cursor check sees the compositor's cursor before the saver hides it.
wl_pointer HEADLESS-1 "600 300 0"
check "the cursor shows on the first output before the saver starts" cursor_shown HEADLESS-1 640 340
# pointer_at X Y: the saver's protocol log shows that it was told of the
# pointer at X,Y of one of its surfaces, in logical pixels.
pointer_at() { grep -qE "wl_pointer[@#][0-9]+\.(motion|enter)\(.*, $1\.0+, $2\.0+\)\$" "$WL_WORK/app.log"; }
# motion_kept: the saver was told of the last of the motion (to 520,320 of the
# scale-2 output: 260,160 there in logical pixels) within 30 s, and still runs
# 2 s later, which is time enough to end for what it was told before.
motion_kept() {
  wl_poll 30 pointer_at 260 160 || { echo "  the saver was not told of the motion"; return 1; }
  wl_holds_for 2 running
}
cases=(
  # environment   ending
  "-              key"
  "WAYLAND_DEBUG=1 click"
  "-              wheel"
  "DISPLAY=:99    TERM"
  "-              INT"
  "-              HUP"
)
first_case=1
for row in "${cases[@]}"; do
  read -r env ending <<<"$row"
  [ "$env" = - ] && env=
  wl_fresh_settings
  wl_spawn APP "$WL_WORK/app.log" $env tovrik /s
  if [ -n "$first_case" ]; then
    check "each output shows circles of 21 device pixels over black" covered HEADLESS-1 HEADLESS-2
    first_case=
  fi
  check "${env:+$env: }sway shows the saver full screen on both outputs" shown_full_screen
  case $ending in
    key)
      wl_as wtype -s 800 x
      check "a key ends the saver" ended_with 0
      ;;
    click)
      wl_pointer HEADLESS-1 "600 300 0" "620 320 0" "640 340 0"
      wl_pointer HEADLESS-2 "500 300 0" "520 320 0"
      check "pointer motion over both outputs does not end the saver" motion_kept
      check "no cursor shows on the second output" cursor_hidden HEADLESS-2 540 340
      # Back to the first output; a virtual pointer moves only to a new place.
      wl_pointer HEADLESS-1 "660 360 0"
      wl_poll 30 pointer_at 660 360 || echo "  the saver was not told of the pointer's return"
      check "no cursor shows on the first output" cursor_hidden HEADLESS-1 680 380
      wl_pointer HEADLESS-1 "680 380 1" "680 380 0"
      check "a click ends the saver" ended_with 0
      ;;
    wheel)
      # (onto the saver's surface, then a press and a release of the wheel's
      # button: one step up)
      wl_pointer HEADLESS-1 "600 320 0" "600 320 8" "600 320 0"
      check "a wheel turn ends the saver" ended_with 0
      ;;
    *)
      kill "-$ending" "$APP" 2>/dev/null
      check "${env:+$env: }SIG$ending ends the saver" ended_with $((128 + $(kill -l "$ending")))
      ;;
  esac
done

# Forcing the toolkit's X11 platform keeps the saver off Wayland: with no X
# server at DISPLAY it opens nothing there and fails.
no_wayland_window() {
  for _ in $(seq 20); do
    wl_msg -t get_tree -r | jq -e '.. | objects | select(.pid? == '"$APP"')' >/dev/null &&
      { echo "  a window of the saver showed on Wayland"; return 1; }
    kill -0 "$APP" 2>/dev/null || break
    sleep 0.1
  done
}
wl_spawn APP "$WL_WORK/app.log" QT_QPA_PLATFORM=xcb DISPLAY=:99 tovrik /s
check "QT_QPA_PLATFORM=xcb keeps the saver off Wayland" no_wayland_window
check "QT_QPA_PLATFORM=xcb with no X server ends the saver with status 1" ended_with 1

# --- An output's settings changed while it runs ------------------------------
# Each change to one output, from the two outputs as sway started: the saver's
# protocol log shows it drawing on each output anew at the size sway then
# gives, and the output is then covered with circles of 21 device pixels
# again, whatever its scale, and so is the other one. (Pictures alone could
# not tell: sway shows the last frame of the old size until a new one comes,
# and at a smaller scale or a turn that old frame has circles of 21 pixels
# too.) Each row starts a saver of its own and puts the outputs back
# afterwards.
DEFAULTS="output HEADLESS-1 mode 1280x720 position 0 0 scale 1 transform normal;\
output HEADLESS-2 mode 1024x768 position 1280 0 scale 2 transform normal"
changes=(
  # output     other       change
  "HEADLESS-1  HEADLESS-2  scale 2"
  "HEADLESS-2  HEADLESS-1  scale 1"
  "HEADLESS-1  HEADLESS-2  transform 90"
  "HEADLESS-1  HEADLESS-2  mode 1024x600"
)
for row in "${changes[@]}"; do
  read -r out other change <<<"$row"
  wl_fresh_settings
  wl_spawn APP "$WL_WORK/app.log" WAYLAND_DEBUG=1 tovrik /s
  check "before $out's $change: the saver draws on both outputs at their sizes" drawn_anew
  wl_msg output "$out" $change >/dev/null
  check "after $out's $change: it draws on both at their new sizes" drawn_anew
  check "after $out's $change: it shows circles of 21 device pixels over black" covered "$out"
  check "after $out's $change: the other output still shows them" covered "$other"
  wl_stop "$APP"
  APP=
  wl_msg "$DEFAULTS" >/dev/null
done

# --- Full screen taken by another client --------------------------------------
# A second saver started over the first ends at once with status 0, as there
# is one saver to a display. A full-screen window (foot) takes full screen on
# the output it opens on and keeps it; once it has gone, the saver asks for
# full screen again and covers each output full screen, and then asks no more
# (its protocol log tells).
# asked_full_screen: how many times the saver asked for full screen.
# (the protocol log names an object INTERFACE@ID, or INTERFACE#ID from the
# library's version 1.23 on)
asked_full_screen() { grep -c -- '-> xdg_toplevel[@#][0-9]*\.set_fullscreen(' "$WL_WORK/app.log"; }
wl_fresh_settings
wl_spawn APP "$WL_WORK/app.log" WAYLAND_DEBUG=1 tovrik /s
first=$APP
check "the first saver covers both outputs" covered HEADLESS-1 HEADLESS-2
check "it is full screen on both" wl_poll 30 full_screen_on "$first"
wl_spawn second "$WL_WORK/second.log" tovrik /s
check "a second saver started over it ends at once" wait_gone "$second" 30
{ wait "$second"; } 2>/dev/null
status=$?
wl_stop "$second"
check "with status 0 (it ended with $status)" test "$status" -eq 0
check "the first one is still full screen on both" full_screen_on "$first"
alone=$(asked_full_screen)
wl_spawn FOOT "$WL_WORK/foot.log" foot --fullscreen sleep 600
# foot_full_screen: foot has one view, full screen over a whole output.
foot_full_screen() { fullscreen_views "$FOOT" | grep -qx 'HEADLESS-[12] 1 true'; }
check "a full-screen window takes full screen on its output" wl_poll 30 foot_full_screen
held=$(asked_full_screen)
# kept: the window keeps full screen, and the saver, which has not the focus,
# asks for it no more meanwhile (two clients taking it from each other in turn
# would go on).
kept() { foot_full_screen && [ "$(asked_full_screen)" = "$held" ] && kill -0 "$first" 2>/dev/null; }
check "and keeps it while the saver runs on, which asks for it no more" wl_holds_for 3 kept
wl_stop "$FOOT"
check "once the window has gone, the saver is full screen on both outputs again" \
  wl_poll 30 full_screen_on "$first"
check "and covers them" covered HEADLESS-1 HEADLESS-2
regained=$(asked_full_screen)
check "it asked for full screen again ($alone requests alone, $held with the window, $regained now)" \
  test "$regained" -gt "$held"
settled() { [ "$(asked_full_screen)" = "$regained" ]; }
check "and then asks no more" wl_holds_for 3 settled
wl_stop "$APP"
APP=

# --- Outputs changing while it runs -----------------------------------------
wl_fresh_settings
wl_spawn APP "$WL_WORK/app.log" tovrik /s
check "the saver covers both outputs" covered HEADLESS-1 HEADLESS-2
# Each output shows its own part of the one animation, not the same part: with
# the saver held still, the lit pixels of the second output mostly lie away
# from those of the first where the two overlap (the first 1024x720 device
# pixels of each), each taken once it has stopped changing. The outputs may
# show frames a step apart, so the first output's circles are widened by a
# few pixels before the two are laid over each other.
different_parts() {
  local a=$shots/part-1.png b=$shots/part-2.png lit near status
  kill -STOP "$APP"
  wl_still_shot HEADLESS-1 "$a" && wl_still_shot HEADLESS-2 "$b"
  status=$?
  kill -CONT "$APP"
  [ "$status" -eq 0 ] || { echo "  no still pictures"; return 1; }
  convert "$a" -crop 1024x720+0+0 +repage -colorspace gray -threshold 0 \
    -morphology Dilate Disk:4 "$shots/part-1-near.png"
  convert "$b" -crop 1024x720+0+0 +repage -colorspace gray -threshold 0 "$shots/part-2-lit.png"
  lit=$(convert "$shots/part-2-lit.png" -format '%[fx:round(mean*w*h)]' info:)
  near=$(convert "$shots/part-2-lit.png" "$shots/part-1-near.png" -compose Multiply -composite \
    -format '%[fx:round(mean*w*h)]' info:)
  [ $((2 * near)) -lt "$lit" ] || [ "$lit" = 0 ] ||
    { echo "  $near of the second output's $lit lit pixels lie on the first output's circles"; return 1; }
}
check "the two outputs show different parts of one animation" different_parts
wl_msg create_output >/dev/null
new=$(wl_outputs | grep -vx 'HEADLESS-[12]' | head -n 1)
check "sway made a third output" test -n "$new"
[ -n "$new" ] && check "the output added while running shows circles" covered "$new"
# A sway that cannot switch a headless output off ("Failed to commit output")
# keeps it, and a newer one switches it off; the saver must not mind either.
wl_msg output HEADLESS-2 disable >/dev/null
check "the saver goes on after an output is asked to be disabled" holds_for 2 running
# shellcheck disable=SC2046
check "the outputs still active still show circles" covered $(wl_outputs)
kill -TERM "$APP"
check "SIGTERM ends the saver on three outputs" ended_with 143

# A nested sway, whose outputs WL-1 and WL-2 are windows of the outer one:
# closing a window removes its output for real, and hiding both windows behind
# another workspace of the outer sway leaves the nested one, and so the saver,
# without frame callbacks.
saver_views() { # the outputs that show a surface of the saver, one a line
  wl_msg -t get_tree -r |
    jq -r '.nodes[] | select(.name != "__i3") | select(any(.. | objects; .pid? == '"$APP"')) | .name'
}
check "sway runs nested in the session with two outputs" wl_start_nested_sway 2
[ -n "${WL_OUTER_DISPLAY:-}" ] && [ "$WAYLAND_DISPLAY" != "$WL_OUTER_DISPLAY" ] || { finish; exit 1; }
wl_spawn APP "$WL_WORK/app.log" tovrik /s
check "the saver covers both nested outputs" covered WL-1 WL-2
wl_outer swaymsg '[title="wlroots - WL-2"] kill' >/dev/null
outputs_are() { [ "$(wl_outputs)" = "$1" ]; }
check "the nested sway lost an output" wl_poll 30 outputs_are WL-1
check "the saver goes on after its output is removed" holds_for 1 running
views_are() { [ "$(saver_views)" = "$1" ]; }
check "its surface there is gone" wl_poll 30 views_are WL-1
# (sway moves the removed output's workspace over, and may show that one)
hidden_views() { wl_msg -t get_tree -r | jq '[.. | objects | select(.pid? == '"$APP"' and .visible == false)] | length'; }
none_hidden() { [ "$(hidden_views)" = 0 ]; }
check "its remaining surface is the one the output shows" wl_poll 30 none_hidden
check "the remaining output, now larger, shows circles" covered WL-1

# Memory while no frame callbacks come: under 256 MB, and less than 16 MB more
# after 10 s. The outer workspace that holds the nested sway's window is found
# by that window: its number depends on how the outer sway moved workspaces when
# its outputs changed, which differs between releases.
nested_window() { # the outer workspace holding the window, and whether it shows
  wl_outer swaymsg -t get_tree -r | jq -r '.. | objects | select(.type? == "workspace") |
    .name as $ws | .. | objects | select(.name? == "wlroots - WL-1") | "\($ws) \(.visible)"'
}
read -r shown _ < <(nested_window)
wl_outer swaymsg workspace hidden >/dev/null
window_hidden() { [ "$(nested_window)" = "$shown false" ]; }
check "the nested sway's window is hidden" wl_poll 30 window_hidden
sleep 2
rss0=$(wl_rss_kb "$APP")
sleep 10
rss1=$(wl_rss_kb "$APP")
echo "  resident memory while hidden: ${rss0:-?} kB, 10 s later ${rss1:-?} kB"
check "the saver runs while it is hidden" running
check "its memory stays bounded while no frame callbacks come" \
  test -n "$rss1" -a "${rss1:-0}" -lt 262144 -a $((${rss1:-0} - ${rss0:-0})) -lt 16384
wl_outer swaymsg workspace "$shown" >/dev/null
check "shown again, the output shows circles" covered WL-1

# --- The compositor going away ------------------------------------------------
kill -KILL "$NESTED"
{ wait "$NESTED"; } 2>/dev/null
one_line() {
  [ "$(wc -l <"$WL_WORK/app.log")" -eq 1 ] || { echo "  it printed:"; sed 's/^/  | /' "$WL_WORK/app.log"; return 1; }
}
check "with its sway killed the saver ends with status 1" ended_with 1
check "and prints one line" one_line
finish
