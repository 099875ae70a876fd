#!/usr/bin/env bash
# Builds fiche28150 for 64-bit Windows on Debian 12, with no Windows machine:
#   1. installs the MinGW-w64 cross compiler, Wine, NSIS and the build tools;
#   2. cross-builds the libraries the tool links from Debian's own source
#      packages into build-windows/deps/ (each one once: a stamp records the
#      source version and the recipe, so a later run rebuilds only what changed);
#   3. cross-builds the tool into build-windows/tool/, lays out the program as
#      a Windows user receives it in build-windows/fiche28150/ and makes the
#      installer fiche28150-<version>-setup.exe with CPack's NSIS generator.
#
#   bash scripts/build-windows.sh               everything
#   bash scripts/build-windows.sh --deps-only   steps 1 and 2
#   bash scripts/build-windows.sh --no-gui      without Qt (the command line only)
#   bash scripts/build-windows.sh --only NAME   one dependency (e.g. qt6-base)
#
# Builds run under `nice -n 15` (FICHE_NICE changes it) with FICHE_JOBS parallel
# jobs (default: all cores).
set -euo pipefail
shopt -s inherit_errexit

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
out="${FICHE_WINDOWS_OUT:-$root/build-windows}"
deps="$out/deps"
srcdir="$out/src"
workdir="$out/work"
stamps="$deps/stamps"
logs="$out/logs"
toolchain="$root/cmake/mingw-w64-x86_64.cmake"
jobs="${FICHE_JOBS:-$(nproc)}"
nice_level="${FICHE_NICE:-15}"
export FICHE_WINDOWS_DEPS="$deps"

with_gui=1
deps_only=0
only=""
while [ $# -gt 0 ]; do
  case "$1" in
    --no-gui) with_gui=0 ;;
    --deps-only) deps_only=1 ;;
    --only) only="$2"; shift ;;
    *) echo "onbekende optie: $1" >&2; exit 64 ;;
  esac
  shift
done

log() { printf '[build-windows %s] %s\n' "$(date +%H:%M:%S)" "$*" >&2; }

# --- 1. packages -----------------------------------------------------------

host_packages=(
  g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix
  wine64 nsis cmake ninja-build pkg-config perl python3 unicode-data dpkg-dev xvfb xauth x11-utils imagemagick
  # Times New Roman's metrics for the start window under Wine (scripts/test-windows.sh)
  fonts-liberation2
  # ISA-L (optional, see FICHE_WINDOWS_ISAL)
  yasm nasm autoconf automake libtool
  # host Qt tools (moc, rcc, uic) of the same version as the Qt cross-built here
  qt6-base-dev qt6-base-dev-tools
  # header-only libraries, used as they are
  nlohmann-json3-dev libvalijson-dev
)

install_packages() {
  local missing=() p
  for p in "${host_packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ "${#missing[@]}" -eq 0 ] && return 0
  log "installing: ${missing[*]}"
  as_root apt-get update -qq
  DEBIAN_FRONTEND=noninteractive as_root apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

# apt-get source needs deb-src entries. They are made from the machine's own
# Debian entries (same archives, suites and keys), in a file of their own.
debsrc_file_sources=/etc/apt/sources.list.d/fiche28150-deb-src.sources
debsrc_file_list=/etc/apt/sources.list.d/fiche28150-deb-src.list

have_deb_src() {
  grep -Eqs '^[[:space:]]*(Types:.*deb-src|deb-src[[:space:]])' \
    /etc/apt/sources.list /etc/apt/sources.list.d/*.sources /etc/apt/sources.list.d/*.list
}

ensure_deb_src() {
  have_deb_src && return 0
  local f tmp
  tmp="$(mktemp)"
  # deb822 files: every stanza whose Types has "deb" is repeated as deb-src.
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -e "$f" ] || continue
    awk '
      function flush() { if (n && isdeb) { for (i = 1; i <= n; i++) print lines[i]; print "" } n = 0; isdeb = 0 }
      /^[[:space:]]*$/ { flush(); next }
      /^#/ { next }
      /^Types:/ { isdeb = ($0 ~ /[[:space:]]deb([[:space:]]|$)/); lines[++n] = "Types: deb-src"; next }
      { lines[++n] = $0 }
      END { flush() }' "$f" >>"$tmp"
  done
  if [ -s "$tmp" ]; then
    as_root install -m 0644 "$tmp" "$debsrc_file_sources"
  else
    # one-line format
    cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null \
      | sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' >"$tmp" || true
    [ -s "$tmp" ] || { rm -f "$tmp"; echo "geen Debian-bron gevonden om deb-src van te maken" >&2; exit 1; }
    as_root install -m 0644 "$tmp" "$debsrc_file_list"
  fi
  rm -f "$tmp"
  log "deb-src entries added; apt-get update"
  as_root apt-get update -qq
}

# --- 2. dependencies ---------------------------------------------------------

# Versions of a source package the archive lists, newest first.
source_versions() {
  apt-cache showsrc "$1" 2>/dev/null | awk '/^Version:/ { print $2 }' | sort -u | sort -rV
}

# Downloads and unpacks (with Debian's patches applied) into $srcdir/NAME-VERSION.
# Fails when that version cannot be downloaded (a mirror may lack one).
fetch_source() {
  local pkg="$1" version="$2" dir="$srcdir/$1-${2#*:}" dsc="${1}_${2#*:}.dsc"
  [ -f "$dir/.unpacked" ] && return 0
  mkdir -p "$srcdir"
  # A version the mirror lacks is remembered, so later runs do not ask again.
  [ -f "$srcdir/.missing-$pkg-${version#*:}" ] && return 1
  if [ ! -f "$srcdir/$dsc" ]; then
    (cd "$srcdir" && apt-get source --download-only -qq "$pkg=$version" >/dev/null 2>&1) || {
      touch "$srcdir/.missing-$pkg-${version#*:}"
      return 1
    }
  fi
  rm -rf "$dir"
  # apt checked the files against the archive's signed index; dpkg-source
  # checks them against the .dsc again while unpacking.
  (cd "$srcdir" && dpkg-source -x "$dsc" "$dir" >/dev/null 2>&1) || return 1
  touch "$dir/.unpacked"
}

cmake_cross() {
  # Common configure arguments for a CMake-built dependency.
  cmake -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DFICHE_WINDOWS_DEPS="$deps" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$deps" \
    -DCMAKE_INSTALL_LIBDIR=lib -DBUILD_SHARED_LIBS=ON \
    -DBUILD_TESTING=OFF "$@"
}

# The build folder is kept: a changed recipe reconfigures it and ninja
# rebuilds only what the change touches, and an interrupted build resumes.
build_with_cmake() {
  local name="$1" source="$2"; shift 2
  local b="$workdir/$name"
  cmake_cross -S "$source" -B "$b" "$@"
  nice -n "$nice_level" cmake --build "$b" -j"$jobs"
  cmake --install "$b"
}

recipe_zlib() {
  # Debian's zlib source drops the win32/ folder its CMake build needs for
  # Windows, so the library is compiled directly: zlib1.dll with the import
  # library libz.dll.a (what -lz and CMake's FindZLIB look for) and zlib.pc.
  local s="$1" cc=x86_64-w64-mingw32-gcc-posix version f objs=()
  local b="$workdir/zlib"
  rm -rf "$b" && mkdir -p "$b" "$deps/bin" "$deps/include" "$deps/lib/pkgconfig"
  [ -f "$s/zconf.h" ] || cp "$s/zconf.h.in" "$b/zconf.h"
  for f in adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback inffast inflate \
           inftrees trees uncompr zutil; do
    nice -n "$nice_level" $cc -O2 -DZLIB_DLL -I"$b" -c "$s/$f.c" -o "$b/$f.o"
    objs+=("$b/$f.o")
  done
  $cc -shared -o "$deps/bin/zlib1.dll" "${objs[@]}" -Wl,--out-implib,"$deps/lib/libz.dll.a"
  cp -f "$s/zlib.h" "$deps/include/"
  cp -f "$([ -f "$s/zconf.h" ] && echo "$s" || echo "$b")/zconf.h" "$deps/include/"
  version="$(sed -n 's/^#define ZLIB_VERSION "\(.*\)"/\1/p' "$s/zlib.h")"
  cat >"$deps/lib/pkgconfig/zlib.pc" <<EOF
prefix=$deps
libdir=\${prefix}/lib
includedir=\${prefix}/include
Name: zlib
Description: zlib compression library
Version: $version
Cflags: -I\${includedir}
Libs: -L\${libdir} -lz
EOF
}

recipe_expat() {
  # Debian's security patches test "#if XML_DTD == 1", as the autotools build
  # defines it; expat's CMake build defines XML_DTD empty, so it gets the 1.
  local b="$workdir/expat"
  rm -rf "$b"
  cmake_cross -S "$1/expat" -B "$b" -DEXPAT_BUILD_TOOLS=OFF -DEXPAT_BUILD_EXAMPLES=OFF \
    -DEXPAT_BUILD_TESTS=OFF -DEXPAT_BUILD_DOCS=OFF -DEXPAT_SHARED_LIBS=ON
  sed -i 's/^#define XML_DTD$/#define XML_DTD 1/; s/^#define XML_NS$/#define XML_NS 1/' "$b/expat_config.h"
  nice -n "$nice_level" cmake --build "$b" -j"$jobs"
  cmake --install "$b"
}

recipe_libzip() {
  build_with_cmake libzip "$1" -DENABLE_COMMONCRYPTO=OFF -DENABLE_GNUTLS=OFF -DENABLE_MBEDTLS=OFF \
    -DENABLE_OPENSSL=OFF -DENABLE_WINDOWS_CRYPTO=ON -DENABLE_BZIP2=OFF -DENABLE_LZMA=OFF \
    -DENABLE_ZSTD=OFF -DBUILD_TOOLS=OFF -DBUILD_REGRESS=OFF -DBUILD_EXAMPLES=OFF -DBUILD_DOC=OFF \
    -DZLIB_ROOT="$deps"
}

recipe_pugixml() {
  build_with_cmake pugixml "$1" -DPUGIXML_BUILD_TESTS=OFF
}

recipe_re2() {
  # Debian's source drops the generated Unicode and Perl class tables; they
  # are made again from Debian's Unicode data, as Debian's own build does.
  local s="$1" table
  (cd "$s" && perl re2/make_perl_groups.pl >re2/perl_groups.cc)
  for table in casefold groups; do
    (cd "$s/re2" && /usr/bin/python3 make_unicode_$table.py >unicode_$table.cc)
  done
  build_with_cmake re2 "$s" -DRE2_BUILD_TESTING=OFF
  # This RE2 installs no pkg-config file; the tool's build asks pkg-config.
  cat >"$deps/lib/pkgconfig/re2.pc" <<EOF
prefix=$deps
libdir=\${prefix}/lib
includedir=\${prefix}/include
Name: re2
Description: RE2 is a fast, safe, thread-friendly regular expression engine.
Version: 0.0.0
Cflags: -pthread -I\${includedir}
Libs: -pthread -L\${libdir} -lre2
EOF
}

recipe_fmtlib() {
  build_with_cmake fmtlib "$1" -DFMT_DOC=OFF -DFMT_TEST=OFF
}

recipe_spdlog() {
  build_with_cmake spdlog "$1" -DSPDLOG_FMT_EXTERNAL=ON -DSPDLOG_BUILD_SHARED=ON \
    -DSPDLOG_BUILD_EXAMPLE=OFF -DSPDLOG_BUILD_TESTS=OFF -DSPDLOG_BUILD_BENCH=OFF
}

recipe_libxlsxwriter() {
  # Its temporary files through tmpfileplus, in the user's %TMP%: the C
  # runtime's tmpfile() puts them in the drive's root, where a user without
  # administrator rights cannot create files.
  build_with_cmake libxlsxwriter "$1" -DUSE_SYSTEM_MINIZIP=OFF -DUSE_STANDARD_TMPFILE=OFF \
    -DBUILD_TESTS=OFF -DBUILD_EXAMPLES=OFF -DZLIB_ROOT="$deps"
}

recipe_libisal() {
  # ISA-L's autotools build targets MinGW with yasm for the assembly (its
  # configure insists on yasm for win64 objects). libtool builds a DLL only
  # when told that the library leaves no symbol undefined.
  local s="$1" b="$workdir/libisal"
  if [ ! -f "$b/Makefile" ]; then
    rm -rf "$b" && cp -a "$s" "$b"
    (cd "$b" && ./autogen.sh && ./configure --host=x86_64-w64-mingw32 --prefix="$deps" \
      --enable-shared --disable-static CC=x86_64-w64-mingw32-gcc-posix)
  fi
  nice -n "$nice_level" make -C "$b" -j"$jobs" LDFLAGS=-no-undefined
  make -C "$b" install LDFLAGS=-no-undefined
}

recipe_qt6_base() {
  # Core, Gui, Widgets and the Windows platform plugin; the host tools (moc,
  # rcc, uic) come from Debian's qt6-base-dev of the same version.
  build_with_cmake qt6-base "$1" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF \
    -DQT_BUILD_TOOLS_WHEN_CROSSCOMPILING=OFF -DQT_FEATURE_optimize_size=OFF \
    -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_dbus=OFF -DFEATURE_opengl=OFF \
    -DFEATURE_vulkan=OFF -DFEATURE_printsupport=OFF -DFEATURE_concurrent=OFF \
    -DFEATURE_xml=OFF -DFEATURE_testlib=OFF -DFEATURE_openssl=OFF -DFEATURE_zstd=OFF \
    -DFEATURE_tabletevent=OFF -DFEATURE_jpeg=OFF -DFEATURE_freetype=OFF \
    -DFEATURE_system_zlib=OFF -DFEATURE_system_pcre2=OFF -DFEATURE_system_harfbuzz=OFF \
    -DFEATURE_system_png=OFF -DFEATURE_system_doubleconversion=OFF \
    -DFEATURE_sql_sqlite=OFF -DFEATURE_androiddeployqt=OFF -DFEATURE_windeployqt=OFF \
    -DINPUT_opengl=no
}

# name of the Debian source package, recipe function
dependency_list() {
  echo "zlib recipe_zlib"
  echo "expat recipe_expat"
  echo "libzip recipe_libzip"
  echo "pugixml recipe_pugixml"
  echo "re2 recipe_re2"
  echo "fmtlib recipe_fmtlib"
  echo "spdlog recipe_spdlog"
  echo "libxlsxwriter recipe_libxlsxwriter"
  if [ "${FICHE_WINDOWS_ISAL:-1}" = 1 ]; then echo "libisal recipe_libisal"; fi
  if [ "$with_gui" -eq 1 ]; then echo "qt6-base recipe_qt6_base"; fi
}

# The stamp holds the source version and a digest of the recipe and the
# toolchain file: a change to either rebuilds the dependency.
stamp_key() {
  local version="$1" recipe="$2"
  printf '%s %s\n' "$version" \
    "$( { declare -f "$recipe" build_with_cmake cmake_cross; cat "$toolchain"; } | sha256sum | cut -c1-16)"
}

build_dependency() {
  local pkg="$1" recipe="$2" version="" candidate stamp="$stamps/$1" started rc
  for candidate in $(source_versions "$pkg"); do
    if [ -f "$stamp" ] && [ "$(head -n1 "$stamp")" = "$(stamp_key "$candidate" "$recipe")" ]; then
      return 0
    fi
    if fetch_source "$pkg" "$candidate"; then version="$candidate"; break; fi
    log "$pkg $candidate: not downloadable here, trying an older version"
  done
  [ -n "$version" ] || { echo "geen bronpakket voor $pkg te downloaden" >&2; return 1; }
  mkdir -p "$logs" "$stamps" "$workdir"
  log "building $pkg $version (log: $logs/$pkg.log)"
  started=$(date +%s)
  set +e
  # `times` reports the CPU time the build's processes used: unlike the wall
  # time, it does not depend on what else the machine is doing.
  (set -e; "$recipe" "$srcdir/$pkg-${version#*:}"; times >"$workdir/$pkg.cpu") >"$logs/$pkg.log" 2>&1
  rc=$?
  set -e
  if [ "$rc" -ne 0 ]; then
    tail -n 30 "$logs/$pkg.log" >&2
    echo "bouw van $pkg mislukt; zie $logs/$pkg.log" >&2
    return 1
  fi
  local wall=$(($(date +%s) - started)) cpu
  cpu="$(sed -n 2p "$workdir/$pkg.cpu")"   # the second line: the child processes
  printf '%s\nwall %s s; CPU (user, system) %s\n' "$(stamp_key "$version" "$recipe")" "$wall" "$cpu" >"$stamp"
  log "$pkg done: wall $wall s, CPU (user, system) $cpu"
}

# Header-only libraries: Debian's headers, copied into the prefix so that the
# cross build never searches the host's /usr/include.
install_header_only() {
  mkdir -p "$deps/include"
  rm -rf "$deps/include/nlohmann" "$deps/include/valijson"
  cp -a /usr/include/nlohmann "$deps/include/"
  cp -a /usr/include/valijson "$deps/include/"
  local pkg
  for pkg in nlohmann_json valijson; do
    if [ -d "/usr/share/cmake/$pkg" ]; then
      mkdir -p "$deps/share/cmake"
      rm -rf "$deps/share/cmake/$pkg"
      cp -a "/usr/share/cmake/$pkg" "$deps/share/cmake/"
    fi
  done
}

# The whole run is one function, read completely before it starts: editing
# this file while a long build runs cannot change what that run does.
main() {
  local recipe pkg
  install_packages
  ensure_deb_src
  mkdir -p "$deps"
  if [ -n "$only" ]; then
    recipe="$(dependency_list | awk -v n="$only" '$1 == n { print $2 }')"
    [ -n "$recipe" ] || recipe="recipe_${only//-/_}"
    build_dependency "$only" "$recipe"
    exit $?
  fi
  install_header_only
  # One failure does not stop the others: a later run then has less to do.
  local failed=()
  # (not "build_dependency || ...": that would switch off set -e in the recipes)
  local rc
  while read -r pkg recipe; do
    set +e
    build_dependency "$pkg" "$recipe"
    rc=$?
    set -e
    [ "$rc" -eq 0 ] || failed+=("$pkg")
  done < <(dependency_list)
  if [ "${#failed[@]}" -gt 0 ]; then
    echo "niet gebouwd: ${failed[*]}" >&2
    exit 1
  fi
  [ "$deps_only" -eq 1 ] && exit 0

  # --- 3. the tool ------------------------------------------------------------
  bash "$root/scripts/windows-package.sh" "$with_gui"
}

main
