#!/usr/bin/env bash
# The X11 output under faults of the server, the host or other clients: one
# table of cases, each on a real X server of its own, each checking that the
# saver ends or recovers as it should. The cases live in the files sourced
# below, by area.
set -u
TOVRIK=$1
here=$(dirname "$0")
. "$here/lib.sh"
. "$here/x11_faults_host.sh"
. "$here/x11_faults_window.sh"

# description | function that runs the case (returns 0 when it holds)
CASES=(
  # host windows, sizes, shared memory
  "a full-size host window made a pane: the saver goes on, showing the pane|host_full_to_pane"
  "a pane made full size: the saver goes on, drawing all over the window|host_pane_to_full"
  "a host window resized 20 times in a row: the saver goes on, showing circles|host_resized_many_times"
  "a 65535x65535 host window: circles at the desktop's size, memory bounded|host_huge_window"
  "a 1x1 pane on a 7680x4320 screen: memory bounded|host_tiny_pane"
  "pixels put through System V segments reach the window exactly|host_system_v_puts"
  "kills at random moments of start-up leave no shared memory segment|host_killed_during_start"
  "a pane whose top-level alone moves to another monitor shows that monitor|host_pane_follows_top_level"
  # own window, extensions, visuals, screens
  "the saver's window unmapped by another client maps again and ends on a key|window_unmapped"
  "the saver's window covered by another client's rises above it|window_covered"
  "the saver's window destroyed by another client ends the saver|window_destroyed"
  "the keyboard and the pointer held by another client (a locker) as the saver starts: it ends at once with status 0, mapping no window|held_at_start_both"
  "the keyboard alone held by another client as the saver starts: it ends at once with status 0, mapping no window|held_at_start_keyboard"
  "the window manager gives another window the focus: a key still ends the saver|focus_given_by_wm_key"
  "another client sets the focus to its window: a key still ends the saver|focus_set_by_client_key"
  "another client sets the focus to its window: a click still ends the saver|focus_set_by_client_click"
  "a second saver (of another runtime folder) shows above the first and ends: a key ends the first|second_saver_above_key"
  "a second saver (of another runtime folder) shows above the first and ends: a click ends the first|second_saver_above_click"
  "a window over the whole screen (a locker's without its grabs): the saver stays below it and shows again once it goes|window_taking_the_screen"
  "a server without RandR (so without Xinerama): the own window covers the root|own_without_randr"
  "a server without RandR (so without Xinerama): a host's window is drawn in|host_without_randr"
  "a server without Xinerama, RandR and MIT-SHM: the own window covers the root|own_without_extensions"
  "a server without Xinerama, RandR and MIT-SHM: a host's window is drawn in|host_without_extensions"
  "a depth-30 server: circles in the buffer's colours|own_depth_30"
  "a depth-16 server: circles in the buffer's colours|own_depth_16"
  "a host's window of depth 16: circles converted into its colours|host_depth_16"
  "a DirectColor root: circles in the buffer's colours, not flat|own_direct_colour"
  "a PseudoColor root with an 8-bit TrueColor visual: circles converted into it|own_depth_8"
  "a desktop that grows and shrinks through RandR: the window follows and the picture starts afresh at its size|desktop_resized"
)

for row in "${CASES[@]}"; do
  check "${row%%|*}" "${row#*|}"
done
finish
