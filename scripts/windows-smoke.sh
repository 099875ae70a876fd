#!/usr/bin/env bash
# Builds packaging/windows/smoke/ on the cross-built dependencies in
# build-windows/deps/ and runs it under Wine: one real use of every library
# (zip, XML, regular expressions, logging, INI, xlsx writing, JSON schema, and
# a Qt window when Qt is there), with the DLLs laid beside the program.
#   bash scripts/windows-smoke.sh
set -euo pipefail
shopt -s inherit_errexit

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
out="${FICHE_WINDOWS_OUT:-$root/build-windows}"
deps="$out/deps"
build="$out/smoke"
export WINEPREFIX="$out/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
wine="$(command -v wine64 || echo /usr/lib/wine/wine64)"
wineserver="$(command -v wineserver || echo /usr/lib/wine/wineserver)"

with_qt=OFF
[ -f "$deps/lib/cmake/Qt6Widgets/Qt6WidgetsConfig.cmake" ] && with_qt=ON
cmake -G Ninja -S "$root/packaging/windows/smoke" -B "$build" \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" -DFICHE_WINDOWS_DEPS="$deps" \
  -DCMAKE_BUILD_TYPE=Release -DSMOKE_WITH_QT="$with_qt" >/dev/null
cmake --build "$build" >/dev/null

# The DLLs beside the program, as the installer lays them out.
gcc_dir="$(dirname "$(x86_64-w64-mingw32-g++-posix -print-file-name=libstdc++-6.dll)")"
cp -f "$deps"/bin/*.dll "$gcc_dir"/libstdc++-6.dll "$gcc_dir"/libgcc_s_seh-1.dll \
  "$(x86_64-w64-mingw32-g++-posix -print-file-name=libwinpthread-1.dll)" "$build/"
if [ "$with_qt" = ON ]; then
  mkdir -p "$build/platforms"
  cp -f "$deps/plugins/platforms/qwindows.dll" "$build/platforms/"
fi
[ -f "$WINEPREFIX/system.reg" ] || { "$wine" wineboot --init >/dev/null 2>&1; "$wineserver" -w; }

if [ "$with_qt" = ON ] && [ -z "${DISPLAY:-}" ]; then
  # The Windows platform plugin draws through Wine's X11 driver.
  exec xvfb-run -a -s "-screen 0 1024x768x24" "$wine" "$build/smoke.exe"
fi
exec "$wine" "$build/smoke.exe"
