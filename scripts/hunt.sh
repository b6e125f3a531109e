#!/usr/bin/env bash
# Hunts for tests that pass or fail by chance, timing or load. Runs the suites
# of the test command (scripts/test.sh --suites-only: both builds, the widget
# tests as another user; not the soak, the fuzz run nor the package check)
# again and again, each time from a private copy of this checkout made the way
# a user's clone lies: in a folder of mode 0700 that nobody else may enter,
# under a name with a space. Each run goes one of these ways:
#
#   load        every core kept busy by as many other processes, at the same priority
#   two-cores   the run and all it starts restricted to two cores (taskset -c 0,1)
#   pair        two copies side by side, each running the suites at the same time
#   plain       alone
#
#   scripts/hunt.sh [--rounds N] [--without-sanitizers] [WAY...]
#
#   WAY...                the ways, in order; default: load load load two-cores two-cores pair
#   --rounds N            goes through the ways N times (default 1)
#   --without-sanitizers  the normal build only
#
# The copies are made and built first, with nothing else running, from the
# files git tracks and those it does not ignore, as they are now (uncommitted
# changes too). At the end it prints a line for each run (way, seconds, result)
# and, for each failure, the run, the test and the end of its output, read from
# the run's CTest results. Each run's whole log and results stay in
# $TOVRIK_HUNT_OUT (default build-hunt/ in this checkout, one folder per hunt).
# Exits 0 when no run failed. The copies are removed at the end; every process
# it started is ended by its id, also when the hunt is interrupted.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
rounds=1
suites=(--suites-only)
setup=(--with-sanitizers)
ways=()
while [ $# -gt 0 ]; do
  case $1 in
    --rounds) rounds=${2:-}; shift $(($# > 1 ? 2 : 1)) ;;
    --without-sanitizers) suites+=(--without-sanitizers); setup=(); shift ;;
    load | two-cores | pair | plain) ways+=("$1"); shift ;;
    *) sed -n '/^#   scripts/,/^#   --without/p' "$0" | sed 's/^#//' >&2; exit 2 ;;
  esac
done
((${#ways[@]})) || ways=(load load load two-cores two-cores pair)
case $rounds in '' | *[!0-9]*) echo "hunt.sh: --rounds takes a number" >&2; exit 2 ;; esac

out=${TOVRIK_HUNT_OUT:-$root/build-hunt}/$(date +%Y%m%d-%H%M%S)
mkdir -p "$out"
private=$(mktemp -d)  # mode 0700, owned by whoever runs the hunt
chmod 700 "$private"
loads=() runs=()
# An interrupted run is asked to end first, so that the tests' own clean-up
# ends what they started (some of it in sessions of its own); what is left
# after a minute is killed.
finish() {
  local pid i
  for pid in "${loads[@]}"; do kill -KILL "$pid" 2>/dev/null; done
  for pid in "${runs[@]}"; do kill -TERM -- "-$pid" 2>/dev/null; done
  for pid in "${runs[@]}"; do
    for i in $(seq 600); do
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.1
    done
    kill -KILL -- "-$pid" 2>/dev/null
  done
  wait 2>/dev/null
  rm -rf "$private"
}
trap finish EXIT
trap 'exit 130' INT TERM

# make_copy DIR: this checkout's files, as they are now, copied to DIR and built.
make_copy() {
  local dir=$1
  mkdir -p "$dir"
  (cd "$root" && git ls-files -z --cached --others --exclude-standard |
    while IFS= read -r -d '' f; do [ -e "$f" ] && printf '%s\0' "$f"; done |
    tar --null -T - -cf -) | tar -xf - -C "$dir"
  echo "=== building the copy $dir ==="
  "$dir/scripts/setup.sh" "${setup[@]}" >"$out/build-$(basename "$dir" | tr ' ' _).log" 2>&1 ||
    { tail -n 30 "$out/build-$(basename "$dir" | tr ' ' _).log"; echo "hunt.sh: the copy $dir did not build" >&2; exit 1; }
}
copies=("$private/hunt copy 1")
for way in "${ways[@]}"; do [ "$way" = pair ] && copies+=("$private/hunt copy 2") && break; done
for copy in "${copies[@]}"; do make_copy "$copy"; done

# start_run COPY LOG [PREFIX...]: the suites in COPY, in a process group of
# their own, output to LOG; the group's id goes to RUN.
start_run() {
  local copy=$1 log=$2
  shift 2
  (cd "$copy" && exec setsid "$@" bash scripts/test.sh "${suites[@]}") >"$log" 2>&1 </dev/null &
  RUN=$!
  runs+=("$RUN")
}

# keep_results COPY NAME: the copy's CTest results, kept as NAME-BUILD.xml.
keep_results() {
  local build
  for build in build build-asan; do
    [ -f "$1/$build/ctest-results.xml" ] && cp "$1/$build/ctest-results.xml" "$out/$2-$build.xml"
    rm -f "$1/$build/ctest-results.xml"
  done
}

summary=() failed=() n=0
# record NAME WAY SECONDS STATUS
record() {
  local result=passed
  [ "$4" -eq 0 ] || { result=FAILED; failed+=("$1"); }
  summary+=("$(printf '%-10s %-10s %5s s  %s' "$1" "$2" "$3" "$result")")
  echo "=== $1 ($2): $result in $3 s ==="
}

for ((round = 1; round <= rounds; round++)); do
  for way in "${ways[@]}"; do
    n=$((n + 1))
    name=run-$n
    begun=$SECONDS
    case $way in
      plain | load | two-cores)
        if [ "$way" = load ]; then
          for _ in $(seq "$(nproc)"); do
            sh -c 'while :; do :; done' &
            loads+=("$!")
          done
        fi
        prefix=()
        [ "$way" = two-cores ] && prefix=(taskset -c 0,1)
        echo "=== $name ($way) ==="
        start_run "${copies[0]}" "$out/$name.log" "${prefix[@]}"
        wait "$RUN"
        status=$?
        runs=()
        for pid in "${loads[@]}"; do kill -KILL "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; done
        loads=()
        keep_results "${copies[0]}" "$name"
        record "$name" "$way" $((SECONDS - begun)) $status
        ;;
      pair)
        echo "=== $name and $name-b (pair) ==="
        start_run "${copies[0]}" "$out/$name.log"
        first=$RUN
        start_run "${copies[1]}" "$out/$name-b.log"
        second=$RUN
        wait "$first"
        status=$?
        wait "$second"
        status_b=$?
        runs=()
        keep_results "${copies[0]}" "$name"
        keep_results "${copies[1]}" "$name-b"
        record "$name" pair $((SECONDS - begun)) $status
        record "$name-b" pair $((SECONDS - begun)) $status_b
        ;;
    esac
  done
done

echo
echo "=== the hunt: $n runs, logs in $out ==="
printf '%s\n' "${summary[@]}"
# Each failure: from the CTest results the failed tests and the end of their
# output; from the log, the test command's own lines that say FAILED.
for name in "${failed[@]}"; do
  echo
  echo "--- $name ---"
  # The test command's own verdicts (the widget tests as another user, skips).
  grep -E '^FAILED: (tests skipped as|widget tests as|skip not on the list|.* did not run as)' "$out/$name.log" || true
  for build in build build-asan; do
    xml=$out/$name-$build.xml
    [ -f "$xml" ] || continue
    python3 - "$xml" "$build" <<'EOF'
import sys
import xml.etree.ElementTree as ET
for case in ET.parse(sys.argv[1]).getroot().iter("testcase"):
    if case.get("status") != "fail":
        continue
    print(f"{sys.argv[2]}: {case.get('name')}")
    lines = (case.findtext("system-out") or "").rstrip().splitlines()
    # The lines that say what failed, each with the few before it; else the end.
    shown = sorted({k for n, line in enumerate(lines) if "FAILED" in line or "Failure" in line
                    for k in range(max(0, n - 4), n + 1)})
    for n in shown or range(max(0, len(lines) - 25), len(lines)):
        print(f"  | {lines[n]}")
EOF
  done
  # A run that ended before its results were written: the end of its log.
  [ -f "$out/$name-build.xml" ] || tail -n 25 "$out/$name.log" | sed 's/^/  | /'
done
((${#failed[@]} == 0))
