#!/usr/bin/env bash
# The headless renderer: reproducible output, the shape of its trace and
# pictures, and its answer to bad arguments.
# Usage: test_render_tool.sh <tovrik> <tovrik-render>
set -uo pipefail
render=${2:?usage: test_render_tool.sh <tovrik> <tovrik-render>}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The toolkit's runtime folder, which it would otherwise make in /tmp.
export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# Number of circle arrays in a frame line: the "[" after "circles": less the outer one.
circles_in() { tr -cd '[' <<<"${1#*\"circles\":}" | wc -c | awk '{print $1 - 1}'; }
# Width and height from a PNG's header chunk.
png_size() { od -An -tu1 -j16 -N8 "$1" | awk '{print $1*16777216+$2*65536+$3*256+$4 "x" $5*16777216+$6*65536+$7*256+$8}'; }

# --- Same arguments, same bytes: trace and pictures, for a plain and a rotating set.
for extra in "" "--set rotate=-1 --set kol=7 --set size=12 --set ddx=3 --set ddy=2"; do
  for n in 1 2; do
    # shellcheck disable=SC2086
    if ! "$render" --size 320x240 --seed 7 --frames 40 $extra --trace "$work/t$n.jsonl" \
      --png "$work/p$n" --every 10 2>"$work/err$n"; then
      fail "run $n with '$extra' failed: $(cat "$work/err$n")"
    fi
  done
  cmp -s "$work/t1.jsonl" "$work/t2.jsonl" || fail "traces differ between equal runs ('$extra')"
  diff -r -q "$work/p1" "$work/p2" >/dev/null || fail "pictures differ between equal runs ('$extra')"
  pictures=$(cd "$work/p1" && printf '%s ' *)
  [ "$pictures" = "frame-000000.png frame-000010.png frame-000020.png frame-000030.png frame-000040.png " ] ||
    fail "--every 10 over 40 frames wrote: $pictures"
  for f in "$work"/p1/*.png; do
    [ "$(png_size "$f")" = "320x240" ] || fail "$(basename "$f") is $(png_size "$f"), not 320x240"
  done
  rm -rf "$work"/p1 "$work"/p2
done

# --- The trace of the first-run set: a header, then frames 0..N with 20 circles each.
"$render" --size 640x480 --frames 25 --trace "$work/first.jsonl" || fail "first-run render failed"
lines=$(wc -l <"$work/first.jsonl")
[ "$lines" -eq 27 ] || fail "25 frames gave $lines trace lines, not 1 + 26"
header=$(head -n 1 "$work/first.jsonl")
# Single-precision bands printed so that they read back exactly: 639/15 and 479/15 as floats.
for field in '"xmax":639,' '"ymax":479,' '"xband":42.5999985,' '"yband":31.9333324,' '"kol":20,'; do
  grep -q -- "$field" <<<"$header" || fail "header lacks $field: $header"
done
for name in kol ddx ddy size fill dd ramka fw Color dt dt1 rotate ob lw lw1 lw2 lh la la1 lws lk \
  r dgt cf1; do
  grep -q -- "\"$name\":-\?[0-9]" <<<"$header" || fail "header lacks the parameter $name"
done
grep -q '"frame"' <<<"$header" && fail "the header is a frame line"
numbers=$(tail -n +2 "$work/first.jsonl" | grep -o '^{"frame":[0-9]*' | sed 's/.*://' | tr '\n' ' ')
[ "$numbers" = "$(seq -s ' ' 0 25) " ] || fail "frame numbers are: $numbers"
while IFS= read -r line; do
  c=$(circles_in "$line")
  [ "$c" -eq 20 ] || { fail "a frame line has $c circles, not 20"; break; }
  grep -q '"cols":\[[0-9]*\(,[0-9]*\)\{7\}\]' <<<"$line" || { fail "cols is not 8 numbers: $line"; break; }
done < <(tail -n +2 "$work/first.jsonl")

# --set reaches the run: a figure of 4 x 3 - 4 = 8 circles in each of 2 squares.
"$render" --size 640x480 --frames 1 --set ob=2 --set lh=3 --set lk=2 --set r=50 \
  --trace "$work/square.jsonl" || fail "square render failed"
grep -q '"kol":16' <(head -n 1 "$work/square.jsonl") || fail "a square of lh=3, lk=2 is not 16 circles"
[ "$(circles_in "$(sed -n 2p "$work/square.jsonl")")" -eq 16 ] || fail "square frame 0 lacks 16 circles"

# --settings starts from what the dialog makes of a settings file; --set and
# --picker apply after it. An empty file is the first run.
: >"$work/empty.ini"
"$render" --size 640x480 --frames 25 --settings "$work/empty.ini" --trace "$work/empty.jsonl" \
  2>/dev/null || fail "render with an empty settings file failed"
cmp -s "$work/first.jsonl" "$work/empty.jsonl" || fail "an empty settings file is not the first run"
{
  echo "[p]"
  echo "f=1"
  echo "l=0"
  echo "color=255"
  echo "c=Произвольное"
  for kv in u11=7 u12=10 u13=1 u14=1 u15=10 u16=1 u17=1 u18=10 u19=10 u110=0 u111=0 u112=10 \
    u113=1 u114=0 u116=10 u117=100 u118=20 c1=0 c2=0 c3=1; do echo "$kv"; done
} >"$work/seven.ini"
while IFS='|' read -r args expect; do
  # shellcheck disable=SC2086
  "$render" --size 640x480 --frames 0 --settings "$work/seven.ini" $args --trace "$work/s.jsonl" \
    2>/dev/null || fail "render with settings and '$args' failed"
  for field in $expect; do
    grep -q -- "$field" <(head -n 1 "$work/s.jsonl") || fail "settings with '$args': no $field"
  done
done <<'CASES'
|"kol":7, "cf1":11}
--set kol=9|"kol":9, "cf1":11}
--picker 128|"kol":7, "cf1":3}
CASES

# The seed is used: another seed, another run.
"$render" --size 640x480 --frames 25 --seed 2 --trace "$work/seed2.jsonl" || fail "seed 2 render failed"
cmp -s "$work/first.jsonl" "$work/seed2.jsonl" && fail "seeds 1 and 2 gave the same trace"

# --- A picture shows the traced state in the palette's colours: one circle,
# coloured by the picker's dark red (palette value 128, entry 4, colour index 3),
# found at its drawn centre in its colour, with black far from it.
palette=("0,0,0" "0,0,128" "0,128,0" "0,128,128" "128,0,0" "128,0,128" "128,128,0"
  "192,192,192" "128,128,128" "0,0,255" "0,255,0" "0,255,255" "255,0,0" "255,0,255"
  "255,255,0" "255,255,255")
pixel() { convert "$1" -format "%[pixel:p{$2,$3}]" info: | tr -cd '0-9,'; }
if command -v convert >/dev/null; then
  "$render" --size 320x240 --frames 10 --set kol=1 --picker 128 --trace "$work/one.jsonl" \
    --png "$work/one" --every 10 || fail "one-circle render failed"
  grep -q '"cf1":3[,}]' <(head -n 1 "$work/one.jsonl") || fail "--picker 128 did not give cf1 = 3"
  last=$(tail -n 1 "$work/one.jsonl")
  circle=${last#*\"circles\":[[}
  IFS=, read -r _ _ ox oy _ _ _ _ cur _ <<<"${circle%%]*}"
  [ "$cur" = 3 ] || fail "the circle is drawn in colour $cur, not the picker's 3"
  got=$(pixel "$work/one/frame-000010.png" "$ox" "$oy")
  [ "$got" = "${palette[cur + 1]}" ] || fail "centre ($ox,$oy) of frame 10 is $got, not ${palette[cur + 1]}"
  far_x=$(((ox + 160) % 320)) far_y=$(((oy + 120) % 240))
  got=$(pixel "$work/one/frame-000010.png" "$far_x" "$far_y")
  [ "$got" = "0,0,0" ] || fail "($far_x,$far_y), far from the circle, is $got, not black"
else
  echo "skipped the picture colour check: ImageMagick's convert is missing"
fi

# --- Bad arguments: status 2, one line on standard error, nothing else.
while IFS='|' read -r what args; do
  # shellcheck disable=SC2086
  "$render" $args --trace "$work/bad.jsonl" >"$work/out" 2>"$work/err"
  status=$?
  [ "$status" -eq 2 ] || fail "$what: status $status, not 2"
  [ "$(wc -l <"$work/err")" -eq 1 ] || fail "$what: stderr is not one line: $(cat "$work/err")"
  [ -s "$work/out" ] && fail "$what: wrote to stdout"
  [ -e "$work/bad.jsonl" ] && { fail "$what: wrote a trace"; rm -f "$work/bad.jsonl"; }
done <<CASES
unknown parameter|--set speed=3
unknown option|--colour 3
malformed value|--set kol=ten
value with trailing text|--set kol=20x
value above its width (u8)|--set kol=256
value below its width (i16)|--set lws=-32769
flag other than -1 or 0|--set fill=1
name without value|--set kol
size 63x64|--size 63x64
size 64x63|--size 64x63
malformed size|--size 640by480
negative frame count|--frames -1
option without its value|--frames
every of 0|--png x --every 0
missing settings file|--settings /nonexistent/tovrik.ini
bad override with a settings file|--settings $work/empty.ini --set kol=300
CASES

# The smallest allowed screen runs.
"$render" --size 64x64 --frames 3 >/dev/null 2>&1 || fail "64x64 is refused"

if [ "$failures" -ne 0 ]; then
  echo "$failures failure(s)"
  exit 1
fi
echo "all render tool checks passed"
