#!/usr/bin/env bash
# Guards optimisations: converts and checks a few workbooks and compares what
# the run wrote with what an earlier build wrote.
#   bench/compare_outputs.sh keep      the current build's outputs become the reference
#   bench/compare_outputs.sh compare   the current build's outputs must equal the reference
# Compared: the declaration byte for byte except its creation date line, the
# error reports byte for byte, the print-merge workbook part by part
# (unzipped, so the zip's own timestamps do not count), and the exit statuses
# and terminal output of every run. The print-merge rows are also dumped cell
# by cell as openpyxl reads them (value and type): with
# COMPARE_PRINT=cells only that dump is compared, not the parts' bytes, for a
# change that writes the same cells in other XML.
# Environment: BUILD_DIR (default build-bench), COMPARE_DATA (default
# /tmp/fiche28150-compare), COMPARE_PRINT (bytes, the default, or cells).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${BUILD_DIR:-$root/build-bench}"
data="${COMPARE_DATA:-/tmp/fiche28150-compare}"
mode="${1:-compare}"
case "$mode" in keep | compare) ;; *) echo "usage: $0 keep|compare" >&2; exit 64 ;; esac

cmake --build "$build" -j2 --target fiche28150 bench_make_workbook make_example >/dev/null
tool="$build/app/fiche28150"

# The inputs, made once.
inputs="$data/inputs"
if [ ! -f "$inputs/ready" ]; then
  rm -rf "$inputs" && mkdir -p "$inputs"/{valid1000,valid3000,failing1000,failing5000,example}
  "$build/bench/bench_make_workbook" "$inputs/valid1000/w.xlsx" 1000
  "$build/bench/bench_make_workbook" "$inputs/valid3000/w.xlsx" 3000
  "$build/bench/bench_make_workbook" "$inputs/failing1000/w.xlsx" 1000 200
  "$build/bench/bench_make_workbook" "$inputs/failing5000/w.xlsx" 5000 50
  "$build/examples/make_example" "$inputs/example" >/dev/null
  touch "$inputs/ready"
fi

# run_all OUT: every run's outputs, unpacked and normalised, under OUT.
run_all() {
  local out="$1" work="$1.work"
  rm -rf "$out" "$work" && mkdir -p "$out" && cp -r "$inputs" "$work"
  for case_dir in "$work"/*/; do
    local name
    name="$(basename "$case_dir")"
    local book
    book="$(find "$case_dir" -maxdepth 1 -name '*.xlsx' ! -name '28150_GEN_PRINT.xlsx' | head -n 1)"
    for command in check convert; do
      local target="$out/$name/$command"
      mkdir -p "$target"
      local stem="${book%.xlsx}"
      rm -f "$stem.xml" "${stem}_GEN_PRINT.xlsx" "$case_dir/Fische28150_ERROR.txt"
      local status=0
      "$tool" "$command" "$book" >"$target/terminal.txt" 2>&1 || status=$?
      echo "$status" >"$target/status"
      sed -i "s|$work|WORK|g" "$target/terminal.txt"
      [ -f "$case_dir/Fische28150_ERROR.txt" ] && cp "$case_dir/Fische28150_ERROR.txt" "$target/"
      if [ -f "$stem.xml" ]; then
        sed 's|<v0011_aanmaakdatum>[^<]*</v0011_aanmaakdatum>|<v0011_aanmaakdatum/>|' "$stem.xml" >"$target/declaration.xml"
      fi
      local print="${stem}_GEN_PRINT.xlsx"
      if [ -f "$print" ]; then
        mkdir -p "$target/print" && (cd "$target/print" && unzip -q "$print")
        unzip -Z1 "$print" >"$target/print-entries.txt"
        /usr/bin/python3 - "$print" >"$target/print-cells.txt" <<'PY'
import sys, openpyxl
for row in openpyxl.load_workbook(sys.argv[1], read_only=True).worksheets[0].iter_rows(values_only=True):
    print("\t".join(f"{type(v).__name__}:{v!r}" for v in row))
PY
      fi
    done
  done
  rm -rf "$work"
}

if [ "$mode" = keep ]; then
  run_all "$data/reference"
  echo "reference kept in $data/reference"
else
  run_all "$data/current"
  excluded=()
  if [ "${COMPARE_PRINT:-bytes}" = cells ]; then excluded=(-x print); fi
  if diff -r "${excluded[@]}" "$data/reference" "$data/current" >"$data/diff.txt"; then
    echo "outputs identical to the reference"
  else
    echo "outputs differ from the reference: see $data/diff.txt" >&2
    head -n 20 "$data/diff.txt" >&2
    exit 1
  fi
fi
