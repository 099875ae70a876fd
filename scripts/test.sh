#!/usr/bin/env bash
# The tests: install what is missing, build with warnings as errors, run the
# whole suite. FICHE_SANITIZE=1 builds and runs it under ASan and UBSan in
# build-sanitize/ instead.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
if [ "${FICHE_SANITIZE:-0}" = "1" ]; then
  export BUILD_DIR="$root/build-sanitize"
  bash "$root/scripts/build.sh" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFICHE_SANITIZE=ON
else
  export BUILD_DIR="${BUILD_DIR:-$root/build}"
  bash "$root/scripts/build.sh"
fi
cd "$BUILD_DIR"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$(nproc)"
