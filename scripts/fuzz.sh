#!/usr/bin/env bash
# Builds the fuzz targets with clang in build-fuzz and runs each for the given
# number of seconds (default 20), starting from the seeds in fuzz/seeds and the
# corpus kept from earlier runs. Exits non-zero when a target finds a fault;
# the input that shows it is kept in build-fuzz/findings.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-20}
build="$root/build-fuzz"

cmake -S "$root/fuzz" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build "$build" -j"$(nproc)" >/dev/null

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
  if "$build/${target}_fuzz" "${dict[@]}" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 \
      -artifact_prefix="$findings/$target-" "$corpus" "$root/fuzz/seeds/$target" >"$log" 2>&1; then
    grep -E "^Done|stat::number_of_executed_units" "$log" | tail -1 || true
  else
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
