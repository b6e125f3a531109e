#!/usr/bin/env bash
# The presenter against real X servers: one that shares memory and one started
# without the MIT-SHM extension (as a remote display would be).
set -u
. "$(dirname "$0")/lib.sh"
TESTS=${TOVRIK_X11_TESTS:?the X11 test program}

run_on() { # run_on EXPECT_SHM [Xvfb options...]
  local expect=$1
  shift
  start_xvfb 640x480x24 "$@" || return 1
  TOVRIK_EXPECT_SHM=$expect "$TESTS" --gtest_brief=1
  local s=$?
  stop_xvfb
  return $s
}
check "pixels put through shared memory reach the window exactly" run_on 1
check "pixels put as image requests reach the window exactly" run_on 0 -extension MIT-SHM
finish
