#!/usr/bin/env bash
# The benchmark, in one command: builds Release, generates the workbooks once
# (cached), and measures on the same files
#   floor    bench_floor: inflate + expat over the line sheet, nothing else
#   convert  fiche28150 convert on the valid workbook
#   check    fiche28150 check on the workbook with failing lines
#   convert(2026)  fiche28150 convert --year 2026 (JSON Lines) on the same
#            lines with income year 2026, up to 100,000 lines
# as the median wall time, CPU time and peak resident memory of several runs,
# with the ratio of each time to the floor of the same workbook.
#
# Environment:
#   BENCH_SIZES   line counts (default "10000 100000 1000000")
#   BENCH_FAILING failing lines per thousand in the check workbook (default 200)
#   BENCH_DATA    cache folder for the workbooks (default /tmp/fiche28150-bench)
#   BUILD_DIR     build folder (default build-bench)
#   BENCH_RUNS    runs per measurement (default 5, and 3 from a million lines on)
#   BENCH_BEFORE  an earlier build's fiche28150, measured beside this one in
#                 the same alternation (before and after in one run)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${BUILD_DIR:-$root/build-bench}"
sizes="${BENCH_SIZES:-10000 100000 1000000}"
failing="${BENCH_FAILING:-200}"
# The version of the generator's output is part of the cache path, so a
# changed generator never measures against stale workbooks.
generator_version=3
data="${BENCH_DATA:-/tmp/fiche28150-bench}/g$generator_version"

bash "$root/scripts/install-deps.sh"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DFICHE_WERROR=ON -DFICHE_BUILD_GUI=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" --target fiche28150 bench_floor bench_make_workbook >/dev/null
tool="$build/app/fiche28150"
floor="$build/bench/bench_floor"
make_workbook="$build/bench/bench_make_workbook"
before="${BENCH_BEFORE:-}"

# generate FOLDER N FAILING_PER_THOUSAND [YEAR]: the workbook w.xlsx with its
# print-merge template, written to a scratch folder and moved in place only
# when complete, so an interrupted generation is never taken for a cached one.
generate() {
  local folder="$1" n="$2" fail="$3" year="${4:-2023}"
  [ -f "$folder/w.xlsx" ] && return 0
  echo "generating $folder ($n lines, $fail per thousand failing, income year $year)" >&2
  rm -rf "$folder.part" && mkdir -p "$folder.part"
  "$make_workbook" "$folder.part/w.xlsx" "$n" "$fail" "$year"
  rm -rf "$folder" && mv "$folder.part" "$folder"
}

# One sample: run_once LABEL EXPECTED_STATUS COMMAND... appends
# "wall_seconds cpu_seconds peak_kb" to the label's sample file. Wall time from
# the shell's clock (microseconds); CPU time (user + system, all threads) and
# peak memory from GNU time.
samples="$(mktemp -d)"
trap 'rm -rf "$samples"' EXIT
run_once() {
  local label="$1" expected="$2"
  shift 2
  local start end status=0
  start=$EPOCHREALTIME
  /usr/bin/time -f '%U %S %M' -o "$samples/time" "$@" >/dev/null 2>&1 || status=$?
  end=$EPOCHREALTIME
  if [ "$status" -ne "$expected" ]; then
    echo "unexpected exit status $status (wanted $expected): $*" >&2
    exit 1
  fi
  local user sys kb
  read -r user sys kb < <(tail -n 1 "$samples/time")
  awk -v a="$start" -v b="$end" -v u="$user" -v s="$sys" -v kb="$kb" \
    'BEGIN { printf "%.6f %.2f %s\n", b - a, u + s, kb }' >>"$samples/$label"
}

# median LABEL COLUMN: the median of one column of a label's samples.
median() {
  awk -v c="$2" '{ print $c }' "$samples/$1" | sort -g | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'
}

rows=()
ratios_2026=()
declare -A convert_seconds
for n in $sizes; do
  valid="$data/n$n-valid"
  failed="$data/n$n-failing$failing"
  generate "$valid" "$n" 0
  generate "$failed" "$n" "$failing"
  # The 2026 declaration (JSON Lines) of the same lines, beside the XML one.
  with_2026=$([ "$n" -le 100000 ] && echo 1 || echo 0)
  valid_2026="$data/n$n-valid-2026"
  if [ "$with_2026" -eq 1 ]; then generate "$valid_2026" "$n" 0 2026; fi
  runs="${BENCH_RUNS:-$([ "$n" -ge 1000000 ] && echo 3 || echo 5)}"

  # The runs alternate (floor, convert, ..., then again), so that a change of
  # the machine's load falls on every measurement alike.
  labels=(floor_v convert floor_f check)
  if [ "$with_2026" -eq 1 ]; then labels+=(convert_2026); fi
  if [ -n "$before" ]; then labels+=(convert_before check_before); fi
  for label in "${labels[@]}"; do rm -f "$samples/$label"; done
  for ((i = 0; i < runs; i++)); do
    run_once floor_v 0 "$floor" "$valid/w.xlsx"
    run_once convert 0 "$tool" convert "$valid/w.xlsx"
    if [ "$with_2026" -eq 1 ]; then run_once convert_2026 0 "$tool" convert --year 2026 "$valid_2026/w.xlsx"; fi
    if [ -n "$before" ]; then run_once convert_before 0 "$before" convert "$valid/w.xlsx"; fi
    run_once floor_f 0 "$floor" "$failed/w.xlsx"
    run_once check 1 "$tool" check "$failed/w.xlsx"
    if [ -n "$before" ]; then run_once check_before 1 "$before" check "$failed/w.xlsx"; fi
  done
  convert_seconds[$n]="$(median convert 1)"
  report_lines="$(wc -l <"$failed/Fische28150_ERROR.txt")"

  row() { # NAME LABEL FLOOR_LABEL REPORT
    rows+=("$n $1 $(median "$2" 1) $(median "$3" 1) $(median "$2" 2) $(median "$3" 2) $(median "$2" 3) $4")
  }
  row "floor(valid)" floor_v floor_v -
  row convert convert floor_v -
  if [ "$with_2026" -eq 1 ]; then
    row "convert(2026)" convert_2026 floor_v -
    ratios_2026+=("$n $(median convert_2026 1) $(median convert 1) $(median convert_2026 2) $(median convert 2)")
  fi
  if [ -n "$before" ]; then row "convert(before)" convert_before floor_v -; fi
  row "floor(failing)" floor_f floor_f -
  row check check floor_f "$report_lines"
  if [ -n "$before" ]; then row "check(before)" check_before floor_f "$report_lines"; fi
done

echo
echo "$(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //'), $(free -g | awk '/^Mem:/ {print $2}') GB memory, load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
printf '%10s  %-15s %10s %9s %9s %9s %11s  %s\n' lines run "median s" "x floor" "cpu s" "x floor" "peak MiB" "report lines"
for r in "${rows[@]}"; do
  read -r n what secs floor_secs cpu floor_cpu kb lines <<<"$r"
  awk -v n="$n" -v what="$what" -v s="$secs" -v f="$floor_secs" -v c="$cpu" -v fc="$floor_cpu" -v kb="$kb" -v lines="$lines" \
    'BEGIN { printf "%10s  %-15s %10.3f %9.2f %9.2f %9.2f %11.1f  %s\n", n, what, s, s / f, c, (fc > 0 ? c / fc : 0), kb / 1024, lines }'
done
for r in "${ratios_2026[@]}"; do
  read -r n j x jc xc <<<"$r"
  awk -v n="$n" -v j="$j" -v x="$x" -v jc="$jc" -v xc="$xc" \
    'BEGIN { printf "convert(2026) / convert at %s lines: %.2f wall, %.2f CPU\n", n, j / x, jc / xc }'
done
if [ -n "${convert_seconds[100000]:-}" ] && [ -n "${convert_seconds[1000000]:-}" ]; then
  awk -v big="${convert_seconds[1000000]}" -v small="${convert_seconds[100000]}" \
    'BEGIN { printf "convert 1,000,000 lines / 100,000 lines: %.2f\n", big / small }'
fi
