#!/usr/bin/env bash
# tovrik-idle's switches that need no display: --enable writes the user's
# autostart entry with the program and the delay (a valid desktop entry),
# --disable removes it; --help and --version print and succeed; a bad delay
# or switch gets one line and a non-zero status, and so does a run with no
# display.
set -u
. "$(dirname "$0")/lib.sh"
IDLE=$(readlink -f "$TOVRIK_IDLE")

scratch_dir home
export HOME=$home
unset XDG_CONFIG_HOME DISPLAY WAYLAND_DISPLAY
entry=$home/.config/autostart/tovrik-idle.desktop

# run_idle ARGS...: runs the launcher; its status in RAN, output in OUT, errors in ERR.
run_idle() {
  OUT=$("$IDLE" "$@" 2>"$E2E_TMP/err")
  RAN=$?
  ERR=$(cat "$E2E_TMP/err")
}

# exec_words: the entry's Exec line split into its arguments by the desktop
# entry's rules (the string value's escapes, then the quoting's, then %%),
# one a line. The checkout's path, which the program is named by, may hold a
# space or another character that must be quoted.
exec_words() {
  /usr/bin/python3 - "$entry" <<'EOF'
import sys
value = next(l[5:].rstrip("\n") for l in open(sys.argv[1], encoding="utf-8") if l.startswith("Exec="))
value = value.replace("\\\\", "\\")  # the string value's escaped backslash
words, word, quoted, i, any_word = [], "", False, 0, False
while i < len(value):
    c = value[i]
    if quoted and c == "\\" and i + 1 < len(value):
        word, i = word + value[i + 1], i + 2
        continue
    if c == '"':
        quoted, any_word = not quoted, True
    elif c == " " and not quoted:
        if word or any_word:
            words.append(word)
        word, any_word = "", False
    else:
        word += c
    i += 1
if word or any_word:
    words.append(word)
print("\n".join(w.replace("%%", "%") for w in words))
EOF
}

enabled_with() { # enabled_with DELAY, or none for the delay chosen at each login
  [ -f "$entry" ] && [ "$(exec_words)" = "$IDLE${1:+$'\n'--delay$'\n'$1}" ] &&
    desktop-file-validate "$entry" && [ "$(grep -c '^Exec=' "$entry")" -eq 1 ]
}

run_idle --enable --delay 45
check "--enable writes the entry with the program and the delay" enabled_with 45
check "--enable succeeds and says where" test "$RAN" -eq 0 -a -n "$OUT"
check "--enable's line names the entry" grep -qF "$entry" <<<"$OUT"
run_idle --enable
check "--enable again replaces it, with no delay: chosen at each login" enabled_with ""
check "no other file is left in the autostart folder" test "$(ls -A "$home/.config/autostart")" = tovrik-idle.desktop

export XDG_CONFIG_HOME=$home/elsewhere
run_idle --enable --delay 10
check "XDG_CONFIG_HOME is followed" test -f "$XDG_CONFIG_HOME/autostart/tovrik-idle.desktop"
run_idle --disable
check "--disable there removes that entry" test ! -e "$XDG_CONFIG_HOME/autostart/tovrik-idle.desktop"
unset XDG_CONFIG_HOME

run_idle --disable
check "--disable removes the entry and succeeds" test "$RAN" -eq 0 -a ! -e "$entry"
check "--disable says what it removed" grep -qF "removed $entry" <<<"$OUT"
run_idle --disable
check "--disable with nothing to remove succeeds and says so" test "$RAN" -eq 0
check "  ... saying it was off" grep -q "already off" <<<"$OUT"

run_idle --help
check "--help prints the usage" test "$RAN" -eq 0 -a -n "$OUT"
check "  ... naming every switch" bash -c 'for s in --delay --enable --disable --version; do grep -qe "$s" <<<"$1" || exit 1; done' _ "$OUT"
check "  ... and that a signal ignored at the start stays ignored" grep -q "nohup" <<<"$OUT"
run_idle --version
check "--version prints the version" grep -qE '^tovrik-idle [0-9]' <<<"$OUT"

# bad ARGS...: refused with exactly one line on standard error, nothing written.
bad() {
  run_idle "$@"
  [ "$RAN" -ne 0 ] && [ "$(printf '%s\n' "$ERR" | wc -l)" -eq 1 ] && [[ $ERR == tovrik-idle:* ]] &&
    [ ! -e "$entry" ]
}
for args in "--delay 0" "--delay abc" "--delay" "--delay 40000" "--bogus" "--enable --delay -1"; do
  # shellcheck disable=SC2086
  check "refused with one line: $args" bad $args
done
# No display named: nothing to run for, which a session script or a service
# manager must be told.
run_idle --delay 5
check "with no display it ends with status 1 and one line" \
  test "$RAN" -eq 1 -a "$ERR" = "tovrik-idle: no display could be opened"
# Nor where WAYLAND_DISPLAY is longer than a socket's path may be: the same
# one line, none of the Wayland library's.
WAYLAND_DISPLAY=$(printf 'w%.0s' $(seq 200)) run_idle --delay 5
check "with an over-long WAYLAND_DISPLAY it ends with status 1 and one line" \
  test "$RAN" -eq 1 -a "$ERR" = "tovrik-idle: no display could be opened"
finish
