#!/usr/bin/env bash
# The benchmark, in one command: builds Release, generates the workbooks once
# (cached), and measures on the same files
#   floor    bench_floor: inflate + expat over the line sheet, nothing else
#   convert  fiche28150 convert on the valid workbook
#   check    fiche28150 check on the workbook with failing lines
# as the median wall time of several runs and the peak resident memory, with
# the ratio of each time to the floor of the same workbook.
#
# Environment:
#   BENCH_SIZES   line counts (default "10000 100000 1000000")
#   BENCH_FAILING failing lines per thousand in the check workbook (default 200)
#   BENCH_DATA    cache folder for the workbooks (default /tmp/fiche28150-bench)
#   BUILD_DIR     build folder (default build-bench)
#   BENCH_RUNS    runs per measurement (default 5, and 3 from a million lines on)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${BUILD_DIR:-$root/build-bench}"
sizes="${BENCH_SIZES:-10000 100000 1000000}"
failing="${BENCH_FAILING:-200}"
# The version of the generator's output is part of the cache path, so a
# changed generator never measures against stale workbooks.
generator_version=2
data="${BENCH_DATA:-/tmp/fiche28150-bench}/g$generator_version"

bash "$root/scripts/install-deps.sh"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DFICHE_WERROR=ON -DFICHE_BUILD_GUI=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" --target fiche28150 bench_floor bench_make_workbook >/dev/null
tool="$build/app/fiche28150"
floor="$build/bench/bench_floor"
make_workbook="$build/bench/bench_make_workbook"

# generate FOLDER N FAILING_PER_THOUSAND: the workbook w.xlsx with its
# print-merge template, written to a scratch folder and moved in place only
# when complete, so an interrupted generation is never taken for a cached one.
generate() {
  local folder="$1" n="$2" fail="$3"
  [ -f "$folder/w.xlsx" ] && return 0
  echo "generating $folder ($n lines, $fail per thousand failing)" >&2
  rm -rf "$folder.part" && mkdir -p "$folder.part"
  "$make_workbook" "$folder.part/w.xlsx" "$n" "$fail"
  rm -rf "$folder" && mv "$folder.part" "$folder"
}

# measure RUNS EXPECTED_STATUS COMMAND...: prints "median_seconds median_peak_kb".
# Wall time from the shell's clock (microseconds), peak memory from GNU time.
measure() {
  local runs="$1" expected="$2"
  shift 2
  local times=() peaks=() start end status
  local rss_file
  rss_file="$(mktemp)"
  for ((i = 0; i < runs; i++)); do
    start=$EPOCHREALTIME
    status=0
    /usr/bin/time -f '%M' -o "$rss_file" "$@" >/dev/null 2>&1 || status=$?
    end=$EPOCHREALTIME
    if [ "$status" -ne "$expected" ]; then
      echo "unexpected exit status $status (wanted $expected): $*" >&2
      rm -f "$rss_file"
      exit 1
    fi
    times+=("$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.6f", b - a }')")
    peaks+=("$(tail -n 1 "$rss_file")")
  done
  rm -f "$rss_file"
  local t p
  t="$(printf '%s\n' "${times[@]}" | sort -g | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}')"
  p="$(printf '%s\n' "${peaks[@]}" | sort -g | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}')"
  echo "$t $p"
}

rows=()
declare -A convert_seconds
for n in $sizes; do
  valid="$data/n$n-valid"
  failed="$data/n$n-failing$failing"
  generate "$valid" "$n" 0
  generate "$failed" "$n" "$failing"
  runs="${BENCH_RUNS:-$([ "$n" -ge 1000000 ] && echo 3 || echo 5)}"

  read -r floor_v_s floor_v_kb < <(measure "$runs" 0 "$floor" "$valid/w.xlsx")
  read -r conv_s conv_kb < <(measure "$runs" 0 "$tool" convert "$valid/w.xlsx")
  read -r floor_f_s floor_f_kb < <(measure "$runs" 0 "$floor" "$failed/w.xlsx")
  read -r check_s check_kb < <(measure "$runs" 1 "$tool" check "$failed/w.xlsx")
  convert_seconds[$n]="$conv_s"
  report_lines="$(wc -l <"$failed/Fische28150_ERROR.txt")"

  rows+=("$n floor(valid) $floor_v_s $floor_v_s $floor_v_kb -")
  rows+=("$n convert $conv_s $floor_v_s $conv_kb -")
  rows+=("$n floor(failing) $floor_f_s $floor_f_s $floor_f_kb -")
  rows+=("$n check $check_s $floor_f_s $check_kb $report_lines")
done

echo
echo "$(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //'), $(free -g | awk '/^Mem:/ {print $2}') GB memory"
printf '%10s  %-15s %10s %9s %11s  %s\n' lines run "median s" "x floor" "peak MiB" "report lines"
for row in "${rows[@]}"; do
  read -r n what secs floor_secs kb lines <<<"$row"
  awk -v n="$n" -v what="$what" -v s="$secs" -v f="$floor_secs" -v kb="$kb" -v lines="$lines" \
    'BEGIN { printf "%10s  %-15s %10.3f %9.2f %11.1f  %s\n", n, what, s, s / f, kb / 1024, lines }'
done
if [ -n "${convert_seconds[100000]:-}" ] && [ -n "${convert_seconds[1000000]:-}" ]; then
  awk -v big="${convert_seconds[1000000]}" -v small="${convert_seconds[100000]}" \
    'BEGIN { printf "convert 1,000,000 lines / 100,000 lines: %.2f\n", big / small }'
fi
