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
  # own window, extensions, visuals, screens
)

for row in "${CASES[@]}"; do
  check "${row%%|*}" "${row#*|}"
done
finish
