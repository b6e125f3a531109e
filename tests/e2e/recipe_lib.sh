# Shared helpers of the tests that run the README's locker recipes as a user
# types them: the programs by their plain names on PATH, a desktop of a known
# colour, and the saver, the locker and the desktop told apart by what the
# screen shows. Source after lib.sh.

# A test that cannot run here says so in a line beginning "skipped:" and
# ends with status 0, as the other end-to-end tests do.
RECIPE_SKIP=0

# The desktop's colour, which neither the saver nor a locker shows.
RECIPE_DESKTOP='#2e8b57'
RECIPE_DESKTOP_RGB=46,139,87

# recipe_bin PROGRAM...: copies of the programs in a folder of their own put
# first on PATH, so that the recipes' command lines name them as an installed
# copy is named (`tovrik /s`, `tovrik-idle`); the folder in RECIPE_BIN.
recipe_bin() {
  local program
  RECIPE_BIN=$E2E_TMP/bin
  mkdir -p "$RECIPE_BIN"
  for program in "$@"; do
    cp "$program" "$RECIPE_BIN/$(basename "$program")"
  done
  chmod 755 "$RECIPE_BIN" "$RECIPE_BIN"/*
  export PATH="$RECIPE_BIN:$PATH"
}

# recipe_keep_shot FILE NAME: the screenshot kept as NAME.png in
# TOVRIK_RECIPE_SHOTS, where that is set.
recipe_keep_shot() {
  [ -n "${TOVRIK_RECIPE_SHOTS:-}" ] || return 0
  mkdir -p "$TOVRIK_RECIPE_SHOTS" && convert "$1" "$TOVRIK_RECIPE_SHOTS/$2.png"
}

# recipe_running_copy PID COPY: the process runs the program file COPY (told
# by the file it was started from, not by its name).
recipe_running_copy() {
  [ "$(readlink "/proc/$1/exe" 2>/dev/null)" = "$(readlink -f "$2")" ] && process_alive "$1"
}

# recipe_find ROOT COPY: the ids of the processes below ROOT (the program
# the test started) that run COPY, one a line; fails if none runs.
recipe_find() {
  local pid found=1
  for pid in $(descendants "$1"); do
    recipe_running_copy "$pid" "$2" && { echo "$pid"; found=0; }
  done
  return $found
}
recipe_none() { ! recipe_find "$@" >/dev/null; }

# recipe_started_after PID TICKS SECONDS [SLACK]: the process started at least
# SECONDS (less SLACK seconds, for a program that keeps time coarser than the
# X server does) after TICKS (taken before the last input): not before the
# idle time.
recipe_started_after() {
  local started
  started=$(started_ticks "$1")
  [ -n "$started" ] && [ $((started - $2)) -ge $((($3 - ${4:-0}) * $(getconf CLK_TCK))) ] ||
    { echo "  started ${started:-?} ticks after boot, the input was at $2, the idle time $3 s"; return 1; }
}

# --- X11 -------------------------------------------------------------------------

# recipe_x_desktop: the root window of the Xvfb in the desktop's colour.
recipe_x_desktop() { xsetroot -solid "$RECIPE_DESKTOP"; }

recipe_x_shot() { import -window root "$1" 2>/dev/null; }

# recipe_colours FILE: the colours of the picture as R,G,B, one a line.
recipe_colours() {
  convert "$1" -depth 8 -format %c histogram:info: |
    sed -n 's/^ *[0-9]*: *(\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\1,\2,\3/p' | sort -u
}

# recipe_x_only R,G,B NAME: a fresh screenshot has that colour alone; it is
# kept as RECIPE_SHOT.
# Each look first nudges the pointer by a pixel, back and forth: the session
# stays active while the desktop is looked for, so that the next saver, due a
# whole delay after the last input, cannot come between the looks however
# slowly they are taken. Motion ends no saver.
RECIPE_NUDGE=1
recipe_x_only() {
  RECIPE_NUDGE=$((-RECIPE_NUDGE))
  xdotool mousemove_relative -- "$RECIPE_NUDGE" 0
  RECIPE_SHOT=$E2E_TMP/shot-$RANDOM$RANDOM.png
  recipe_x_shot "$RECIPE_SHOT" && [ "$(recipe_colours "$RECIPE_SHOT")" = "$1" ]
}
# recipe_x_shows_only R,G,B WHAT: within 30 s the screen shows that colour alone.
recipe_x_shows_only() {
  poll 30 recipe_x_only "$1" && return 0
  echo "  the screen is not $2 alone: $(recipe_colours "$RECIPE_SHOT" | head -n 5 | tr '\n' ' ')"
  return 1
}
recipe_x_desktop_shows() { recipe_x_shows_only "$RECIPE_DESKTOP_RGB" "the desktop"; }

# recipe_x_i3lock_shows: within 30 s the screen is of one colour, i3lock's (whatever
# colour the release draws by default), neither the desktop's nor black.
recipe_x_i3lock_only() {
  local colours
  RECIPE_SHOT=$E2E_TMP/shot-$RANDOM$RANDOM.png
  recipe_x_shot "$RECIPE_SHOT" && colours=$(recipe_colours "$RECIPE_SHOT") &&
    [ "$(wc -l <<<"$colours")" -eq 1 ] && [ "$colours" != "$RECIPE_DESKTOP_RGB" ] && [ "$colours" != 0,0,0 ]
}
recipe_x_i3lock_shows() {
  poll 30 recipe_x_i3lock_only && return 0
  echo "  the screen is not i3lock's alone: $(recipe_colours "$RECIPE_SHOT" | head -n 5 | tr '\n' ' ')"
  return 1
}

# recipe_x_saver_frame: a fresh screenshot shows the saver's frame of
# coloured bands along its edges (framed_settings) and nothing of the desktop.
recipe_x_saver_frame() {
  local geometry w h
  RECIPE_SHOT=$E2E_TMP/shot-$RANDOM$RANDOM.png
  recipe_x_shot "$RECIPE_SHOT" || return 1
  read -r w h < <(identify -format '%w %h\n' "$RECIPE_SHOT")
  recipe_colours "$RECIPE_SHOT" | grep -qxF "$RECIPE_DESKTOP_RGB" && return 1
  for geometry in "${w}x3+0+0" "${w}x3+0+$((h - 3))" "3x${h}+0+0" "3x${h}+$((w - 3))+0"; do
    # (no pixel of the band is black)
    convert "$RECIPE_SHOT" -crop "$geometry" +repage "$RECIPE_SHOT.band.png" &&
      ! recipe_colours "$RECIPE_SHOT.band.png" | grep -qx 0,0,0 || return 1
  done
}
recipe_x_saver_shows() {
  poll 30 recipe_x_saver_frame && return 0
  echo "  the screen does not show the saver's frame"
  return 1
}
