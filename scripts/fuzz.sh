#!/usr/bin/env bash
# Builds the fuzz targets with clang in build-fuzz and runs each for the given
# number of seconds (default 20), starting from the seeds in fuzz/seeds and the
# corpus kept from earlier runs. Exits non-zero when a target finds a fault;
# the input that shows it is kept in build-fuzz/findings. A single input may
# take up to a minute before it counts as a hang (it takes milliseconds: the
# bound only has to hold on a loaded machine), and a target that has not ended
# ten minutes after its time is ended and counts as a finding.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-20}
build="$root/build-fuzz"

cmake -S "$root/fuzz" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build "$build" -j"$(nproc)" >/dev/null

# The targets' scratch files (their temporary folders, the toolkit's runtime
# folder) go into a folder of this run, removed at its end.
scratch=$(mktemp -d)
mkdir -m 700 "$scratch/runtime"
export TMPDIR=$scratch XDG_RUNTIME_DIR=$scratch/runtime
fuzzer=
# Ends the running target, by its id, and removes the scratch folder; a
# signal ends the run through here too.
cleanup() {
  if [ -n "$fuzzer" ]; then
    kill -TERM "$fuzzer" 2>/dev/null || true
    wait "$fuzzer" 2>/dev/null || true
  fi
  rm -rf "$scratch"
}
trap cleanup EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

status=0
found=()
for target in lenient_parse load_settings; do
  corpus="$build/corpus/$target"
  findings="$build/findings"
  log="$build/$target.log"
  mkdir -p "$corpus" "$findings"
  echo "fuzzing $target for ${seconds}s"
  dict=()
  [ -f "$root/fuzz/$target.dict" ] && dict=(-dict="$root/fuzz/$target.dict")
  # Run as a child of its own so that the clean-up can end it by its id;
  # timeout bounds it (SIGTERM, then SIGKILL 30 s later).
  timeout --kill-after=30 $((seconds + 600)) "$build/${target}_fuzz" "${dict[@]}" -max_total_time="$seconds" \
    -timeout=60 -rss_limit_mb=4096 -artifact_prefix="$findings/$target-" "$corpus" "$root/fuzz/seeds/$target" \
    >"$log" 2>&1 &
  fuzzer=$!
  result=0
  wait "$fuzzer" || result=$?
  fuzzer=
  if [ "$result" -eq 0 ]; then
    grep -E "^Done|stat::number_of_executed_units" "$log" | tail -1 || true
  else
    [ "$result" -ne 124 ] && [ "$result" -ne 137 ] || echo "$target did not end within $((seconds + 600)) s" >>"$log"
    status=1
    found+=("$target")
    tail -40 "$log"
  fi
done

if [ "$status" -eq 0 ]; then
  echo "fuzz: no finding (2 targets, ${seconds}s each)"
else
  echo "fuzz: FINDING in ${found[*]} (inputs in $build/findings, logs in $build/*.log)"
fi
exit "$status"
