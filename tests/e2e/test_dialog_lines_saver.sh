#!/usr/bin/env bash
# The settings saved by the dialog drive the saver: after "Линия" is chosen and
# saved, "/s" shows the circles as one straight diagonal line (checked on a
# screenshot: the lit pixels lie along a line at 45 degrees).
set -u
. "$(dirname "$0")/dialog_lib.sh"
dialog_test_start "$@"
fresh_store

save_lines() {
  start_dialog || return 1
  choose_arrangement 1
  click_ok
  ended_ok || return 1
  [ "$(ini_value c)" = "Линия" ] || { echo "  saved arrangement: '$(ini_value c)'"; return 1; }
}
SHOT=$E2E_TMP/shot.png

# line_stats: count, x and y extents and the x-y correlation of the lit
# (not black) pixels of the screenshot.
line_stats() {
  convert "$SHOT" -transparent black sparse-color:- | tr ' ' '\n' | awk -F, '
    NF >= 3 { n++; x = $1; y = $2; sx += x; sy += y; sxx += x * x; syy += y * y; sxy += x * y
      if (n == 1 || x < x0) x0 = x; if (n == 1 || x > x1) x1 = x
      if (n == 1 || y < y0) y0 = y; if (n == 1 || y > y1) y1 = y }
    END { if (n < 2) { print 0, 0, 0, 0; exit }
      vx = sxx / n - (sx / n) ^ 2; vy = syy / n - (sy / n) ^ 2; c = sxy / n - sx * sy / n / n
      r = (vx > 0 && vy > 0) ? c / sqrt(vx * vy) : 0
      printf "%d %d %d %.3f\n", n, x1 - x0, y1 - y0, (r < 0 ? -r : r) }'
}

# saver_shots SHOTS SECONDS: starts "/s", waits for its window and for its
# circles (up to 60 s), then takes screenshots half a second apart, at least
# SHOTS of them and for at most SECONDS, stopping at the first that shows a
# diagonal line. A line that bounces off an edge is bent while its circles
# turn one after the other, some seconds on a slow machine, and straight
# between bounces for longer: SECONDS is to cover several bounces even there.
# Sets LINE_SEEN (0 or 1) and SHOTS_LIT (the lit pixels of each shot after the
# circles showed).
saver_shots() {
  local shots=$1 limit=$2 win i=0 start
  "$TOVRIK" /s &
  APP=$!
  LINE_SEEN=0
  SHOTS_LIT=""
  win=$(timeout 30 xdotool search --sync --onlyvisible --class tovrik 2>/dev/null | head -n 1)
  [ -n "$win" ] || { echo "  no saver window"; return 1; }
  poll 60 circles_drawn || { echo "  no circles drawn"; return 1; }
  start=$SECONDS
  while [ "$i" -lt "$shots" ] || [ $((SECONDS - start)) -lt "$limit" ]; do
    i=$((i + 1))
    import -window root "$SHOT" || return 1
    read -r LIT DX DY R < <(line_stats)
    echo "  shot $i: lit pixels $LIT, extent ${DX}x${DY}, |correlation| $R"
    SHOTS_LIT="$SHOTS_LIT $LIT"
    if is_diagonal_line; then
      LINE_SEEN=1
      return 0
    fi
    [ "$i" -ge "$shots" ] && [ $((SECONDS - start)) -ge "$limit" ] && break
    sleep 0.5
  done
}
# circles_drawn: a fresh screenshot shows the circles (more than 1000 lit pixels).
circles_drawn() {
  import -window root "$SHOT" 2>/dev/null || return 1
  local lit
  read -r lit _ < <(line_stats)
  [ "$lit" -gt 1000 ]
}
circles_shown() { for n in $SHOTS_LIT; do [ "$n" -gt 1000 ] && return 0; done; return 1; }

# Ten filled circles of radius 10 in a line: about 3000 lit pixels over some
# 160 pixels along each axis, all close to one diagonal.
is_diagonal_line() {
  [ "$LIT" -gt 1000 ] && [ "$DX" -gt 120 ] && [ "$DY" -gt 120 ] &&
    awk -v r="$R" -v dx="$DX" -v dy="$DY" 'BEGIN { exit !(r > 0.95 && dx < 1.3 * dy && dy < 1.3 * dx) }'
}
line_seen() { [ "$LINE_SEEN" -eq 1 ]; }
no_line_seen() { circles_shown && [ "$LINE_SEEN" -eq 0 ]; }

saver_ends_by_key() {
  xdotool key space
  ended_ok
}

# First, the first-run settings (free circles at random places): no line.
stop_wm  # the saver covers the screen by itself
check "the saver starts with the first-run settings" saver_shots 20 0
check "... and its circles lie at random, never along a line" no_line_seen
check "a key ends the first-run saver" saver_ends_by_key

start_wm || exit 1
check "'Линия' is chosen and saved in the dialog" save_lines
stop_wm
check "the saver starts with the saved settings" saver_shots 1 120
check "... and shows the circles along one diagonal line" line_seen
check "a key ends the saver" saver_ends_by_key
finish
