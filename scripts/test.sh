#!/usr/bin/env bash
# The tests: install what is missing, build with warnings as errors, run the
# whole suite. FICHE_SANITIZE=1 builds and runs it under ASan and UBSan in
# build-sanitize/ instead.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
if [ "${FICHE_SANITIZE:-0}" = "1" ]; then
  export BUILD_DIR="$root/build-sanitize"
  # Any report fails the test that caused it, a leak too (Qt included: the
  # suite needs no suppressions).
  export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
  export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
  bash "$root/scripts/build.sh" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFICHE_SANITIZE=ON
else
  export BUILD_DIR="${BUILD_DIR:-$root/build}"
  bash "$root/scripts/build.sh"
fi
cd "$BUILD_DIR"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$(nproc)"
