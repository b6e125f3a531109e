#!/usr/bin/env bash
# Sets everything up and runs every test twice: in the normal build and in a
# build with AddressSanitizer and UndefinedBehaviorSanitizer, then a short run
# of the fuzz targets. Any failure fails the run.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh" --with-sanitizers

export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
status=0
for dir in build build-asan; do
  echo "=== tests in $dir ==="
  (cd "$root/$dir" && ctest --output-on-failure -j"$(nproc)" --timeout 600) || status=1
done

# A short run of the fuzz targets (lenient number parse, loading any settings file).
echo "=== fuzzing ==="
"$root/scripts/fuzz.sh" "${TOVRIK_FUZZ_SECONDS:-15}" || status=1
# The Debian package, built from the install rules and checked.
echo "=== package ==="
"$root/tests/package/check_package.sh" || status=1
exit $status
