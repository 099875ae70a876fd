#!/usr/bin/env bash
# The zip spike in one command: builds bench_zip_spike (Release), times the
# print-merge save four ways at each size, reads every output back with
# Python (zipfile.testzip, openpyxl), and runs the failure checks.
# See bench/README.md, "libzip against the own zip writer".
#
# Environment:
#   ZIP_SPIKE_SIZES  row counts (default "100000 1000000")
#   ZIP_SPIKE_RUNS   timed saves per variant (default 5)
#   BENCH_DATA       scratch folder (default /tmp/fiche28150-bench)
#   BUILD_DIR        build folder (default build-bench)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${BUILD_DIR:-$root/build-bench}"
sizes="${ZIP_SPIKE_SIZES:-100000 1000000}"
runs="${ZIP_SPIKE_RUNS:-5}"
data="${BENCH_DATA:-/tmp/fiche28150-bench}/zip-spike"

bash "$root/scripts/install-deps.sh"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DFICHE_WERROR=ON -DFICHE_BUILD_GUI=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" --target bench_zip_spike >/dev/null
spike="$build/bench/bench_zip_spike"

for n in $sizes; do
  rm -rf "$data/$n"
  "$spike" "$data/$n" "$n" "$runs"
  for variant in tool zipwriter libzip libzip-atomic; do
    /usr/bin/python3 "$root/bench/zip_spike_check.py" "$data/$n/$variant.xlsx" "$n"
  done
done
rm -rf "$data/failures"
"$spike" --failures "$data/failures"
