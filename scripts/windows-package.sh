#!/usr/bin/env bash
# Cross-builds the tool on the dependencies in build-windows/deps/ (see
# scripts/build-windows.sh, which calls this), lays the program out in
# build-windows/fiche28150/ as a Windows user receives it and makes the
# installer build-windows/fiche28150-<version>-setup.exe.
#   bash scripts/windows-package.sh [1|0]     with (1, default) or without the start window
set -euo pipefail
shopt -s inherit_errexit

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
out="${FICHE_WINDOWS_OUT:-$root/build-windows}"
with_gui="${1:-1}"
build="$out/tool"
layout="$out/fiche28150"
gui_flag=ON
[ "$with_gui" = 1 ] || gui_flag=OFF

# A build folder configured with or without the window is kept apart.
if [ -f "$build/CMakeCache.txt" ] && ! grep -q "^FICHE_BUILD_GUI:BOOL=$gui_flag\$" "$build/CMakeCache.txt"; then
  rm -rf "$build"
fi
# The resources are compiled by Debian's rcc, which would compress them with
# zstd; the Qt cross-built here has no zstd (FEATURE_zstd=OFF) to read them.
cmake -G Ninja -S "$root" -B "$build" \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
  -DFICHE_WINDOWS_DEPS="$out/deps" -DCMAKE_AUTORCC_OPTIONS=--no-zstd \
  -DCMAKE_BUILD_TYPE=Release -DFICHE_WERROR=ON \
  -DFICHE_BUILD_TESTS=OFF -DFICHE_BUILD_GUI="$gui_flag" >/dev/null
nice -n 15 cmake --build "$build" -j"${FICHE_JOBS:-$(nproc)}"

rm -rf "$layout"
cmake --install "$build" --prefix "$layout" >/dev/null
(cd "$build" && cpack -G NSIS -B "$out/installer" >/dev/null)
installer="$(ls -t "$out"/installer/fiche28150-*-setup.exe | head -n1)"
cp -f "$installer" "$out/"
echo "programma:   $layout/fiche28150.exe"
echo "installatie: $out/$(basename "$installer")"
