#!/usr/bin/env bash
# "/c", a number typed into a spin box and "OK" clicked without leaving the box:
# the click commits the typed number first, so the saved value is the typed one
# clamped into the box's range and lowered where the figure would not fit.
set -u
. "$(dirname "$0")/dialog_lib.sh"
dialog_test_start "$@"

# typed_and_saved ARRANGEMENT CLICK_BOX TYPED KEY EXPECTED: on a fresh store.
typed_and_saved() {
  local arrangement=$1 box=$2 typed=$3 key=$4 expected=$5
  fresh_store
  start_dialog /c || return 1
  [ "$arrangement" -gt 0 ] && choose_arrangement "$arrangement"
  "$box"
  type_into_focused "$typed"
  click_ok
  ended_ok || return 1
  local saved
  saved=$(ini_value "$key")
  [ "$saved" = "$expected" ] || { echo "  $key is '$saved', not '$expected'"; return 1; }
}

check "150 typed into 'Число кружков' is saved as 150" \
  typed_and_saved 0 circles_box 150 u11 " 150"
check "500 typed into 'Число кружков' (1..200) is saved as 200" \
  typed_and_saved 0 circles_box 500 u11 " 200"
check "12.5 typed into 'Число кружков' is saved as 12" \
  typed_and_saved 0 circles_box 12.5 u11 " 12"
# Rings on a 768-pixel screen: 2 x 10 + 2 r must stay within 760, so the
# radius 2134 (5000 clamped) comes down to 370.
check "5000 typed into 'Радиус окружности' of a ring is saved clamped and fitted as 370" \
  typed_and_saved 3 radius_box 5000 u117 " 370"
saved_ring() { [ "$(ini_value c)" = "Круг" ]; }
check "the ring arrangement is saved with it" saved_ring
check "300 typed into 'Радиус окружности' fits and is saved as 300" \
  typed_and_saved 3 radius_box 300 u117 " 300"
finish
