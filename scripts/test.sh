#!/usr/bin/env bash
# Sets everything up and runs every test twice: in the normal build and in a
# build with AddressSanitizer and UndefinedBehaviorSanitizer. As root, the
# widget tests run once more as an unprivileged user, since permissions do not
# stop the superuser. Then a summary of the skipped tests (any skip not on the
# list below fails the run), a one-minute soak of the saver and a short run of
# the fuzz targets. Any failure fails the run.
#
# test.sh --without-sanitizers: the normal build only (used where the sanitizer
# build would double the time for little: the pass on the other release).
# test.sh --suites-only: the tests of the builds alone, without the soak, the
# fuzz run and the package check (what scripts/hunt.sh repeats).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
sanitizers=1 suites_only=0
for argument in "$@"; do
  case $argument in
    --without-sanitizers) sanitizers=0 ;;
    --suites-only) suites_only=1 ;;
    *) echo "usage: $0 [--without-sanitizers] [--suites-only]" >&2; exit 2 ;;
  esac
done
if [ $sanitizers -eq 1 ]; then
  builds=(build build-asan)
  "$root/scripts/setup.sh" --with-sanitizers
else
  builds=(build)
  "$root/scripts/setup.sh"
fi

export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
status=0
# The end-to-end tests spend most of their time waiting on their displays and
# compositors, so on a machine of few cores more of them run side by side than
# there are cores.
jobs=$(nproc)
[ "$jobs" -ge 6 ] || jobs=6
for dir in "${builds[@]}"; do
  echo "=== tests in $dir ==="
  (cd "$root/$dir" && ctest --output-on-failure -j"$jobs" --timeout 600 \
    --output-junit "$root/$dir/ctest-results.xml") || status=1
done

# Skips that are expected, each with its reason.
allowed_skips=(
  # Permissions do not stop the superuser; as root these run as the
  # unprivileged user below instead.
  "Commit/IniStoreFailure.KeepsTheOldFileAndSaysWhy/ReadOnlyFile"
  "Commit/IniStoreFailure.KeepsTheOldFileAndSaysWhy/ReadOnlyFolder"
)

# The widget tests as the user tovrik-test (made when missing), from a copy of
# each build's binary in a folder that user can read; none may be skipped.
if [ "$(id -u)" -eq 0 ]; then
  user=tovrik-test
  id -u "$user" >/dev/null 2>&1 || useradd --system --create-home --shell /usr/sbin/nologin "$user"
  for dir in "${builds[@]}"; do
    echo "=== widget tests in $dir as $user ==="
    copy=$(mktemp -d)
    chmod 755 "$copy"
    cp "$root/$dir/widget_tests" "$copy/"
    log="$copy/log"
    if (cd "$copy" && runuser -u "$user" -- env HOME="$(getent passwd "$user" | cut -d: -f6)" \
          QT_QPA_PLATFORM=offscreen ASAN_OPTIONS="$ASAN_OPTIONS" UBSAN_OPTIONS="$UBSAN_OPTIONS" \
          ./widget_tests) >"$log" 2>&1; then
      grep -E '^\[  PASSED  \]' "$log"
      if grep '^\[  SKIPPED \]' "$log"; then
        echo "FAILED: tests skipped as $user"
        status=1
      fi
      # The tests that root skips ran and passed here.
      for t in "${allowed_skips[@]}"; do
        if grep -qF "[       OK ] $t (" "$log"; then
          echo "ran as $user: $t"
        else
          echo "FAILED: $t did not run as $user"
          status=1
        fi
      done
    else
      grep -E '^\[  (FAILED|SKIPPED) ' "$log" || tail -n 40 "$log"
      echo "FAILED: widget tests as $user"
      status=1
    fi
    rm -rf "$copy"
  done
fi

# Skipped tests in the CTest results of both builds.
echo "=== skipped tests ==="
skipped=()
for dir in "${builds[@]}"; do
  xml="$root/$dir/ctest-results.xml"
  [ -f "$xml" ] || continue
  while IFS= read -r name; do
    skipped+=("$dir: $name")
  done < <(grep -o '<testcase name="[^"]*"[^>]*status="\(notrun\|disabled\)"' "$xml" |
    sed 's/^<testcase name="\([^"]*\)".*/\1/; s/  # GetParam() = .*//')
done
list=$(printf '%s, ' "${skipped[@]}")
echo "skipped: ${#skipped[@]}${skipped:+ (${list%, })}"
for s in "${skipped[@]}"; do
  name=${s#*: }
  ok=0
  for a in "${allowed_skips[@]}"; do [ "$name" = "$a" ] && ok=1; done
  if [ $ok -eq 0 ]; then
    echo "FAILED: skip not on the list: $s"
    status=1
  fi
done

[ $suites_only -eq 0 ] || exit $status

# A one-minute soak of the saver with the first-run and the heaviest settings.
echo "=== soak ==="
SOAK_SECONDS=${TOVRIK_SOAK_SECONDS:-60} "$root/scripts/soak.sh" || status=1

# A short run of the fuzz targets (lenient number parse, loading any settings file).
echo "=== fuzzing ==="
"$root/scripts/fuzz.sh" "${TOVRIK_FUZZ_SECONDS:-15}" || status=1
# The Debian package, built from the install rules and checked.
echo "=== package ==="
"$root/tests/package/check_package.sh" || status=1
exit $status
