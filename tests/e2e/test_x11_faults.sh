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
)

for row in "${CASES[@]}"; do
  check "${row%%|*}" "${row#*|}"
done
finish
