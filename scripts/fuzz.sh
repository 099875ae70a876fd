#!/usr/bin/env bash
# Fuzzes the xlsx reader (and, with TARGET=print, the print-merge workbook)
# with libFuzzer under ASan and UBSan for SECONDS seconds, one job at a time.
#
#   bash scripts/fuzz.sh SECONDS            fuzz_input_workbook
#   TARGET=print bash scripts/fuzz.sh 600   fuzz_print_template
#
# Builds with clang in build-fuzz/. The working corpus lives in
# build-fuzz/corpus-<target>/ and grows from run to run; it starts from the
# inputs fuzz_make_corpus writes. Crashing inputs land in
# build-fuzz/findings/: replay each one in a test under tests/robustness/ once the
# defect is fixed.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
seconds="${1:?usage: scripts/fuzz.sh SECONDS}"
target="${TARGET:-reader}"
build="${FUZZ_BUILD_DIR:-$root/build-fuzz}"

case "$target" in
  reader) program=fuzz_input_workbook; prefix=reader ;;
  print) program=fuzz_print_template; prefix=print ;;
  *) echo "TARGET is reader or print" >&2; exit 64 ;;
esac

bash "$root/scripts/install-deps.sh"
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DFICHE_FUZZ=ON -DFICHE_BUILD_TESTS=OFF -DFICHE_BUILD_GUI=OFF >/dev/null
cmake --build "$build" -j2 --target "$program" fuzz_make_corpus

corpus="$build/corpus-$target"
findings="$build/findings"
mkdir -p "$corpus" "$findings"
start="$build/start-corpus"
rm -rf "$start"
"$build/fuzz/fuzz_make_corpus" "$start"
cp -n "$start/$prefix"-* "$corpus/" || true

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:allocator_may_return_null=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
cd "$findings"
"$build/fuzz/$program" "$corpus" \
  -max_total_time="$seconds" -max_len=65536 -timeout=10 -rss_limit_mb=2048 \
  -dict="$root/fuzz/xlsx.dict" -print_final_stats=1 \
  -artifact_prefix="$findings/$target-"
