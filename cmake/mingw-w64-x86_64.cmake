# Cross-compiles for 64-bit Windows with Debian's MinGW-w64 toolchain (the
# "posix" thread model, which std::thread and std::mutex need).
#
# Libraries are looked up in the MinGW sysroot and in FICHE_WINDOWS_DEPS (the
# prefix scripts/build-windows.sh installs the cross-built dependencies into),
# never in the host's /usr: a Linux library found by mistake would only fail
# at link time, far from the cause.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(_fiche_triplet x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${_fiche_triplet}-gcc-posix)
set(CMAKE_CXX_COMPILER ${_fiche_triplet}-g++-posix)
set(CMAKE_RC_COMPILER ${_fiche_triplet}-windres)
set(CMAKE_ASM_NASM_COMPILER nasm)

if(NOT FICHE_WINDOWS_DEPS AND DEFINED ENV{FICHE_WINDOWS_DEPS})
  set(FICHE_WINDOWS_DEPS "$ENV{FICHE_WINDOWS_DEPS}")
endif()
if(NOT FICHE_WINDOWS_DEPS)
  get_filename_component(FICHE_WINDOWS_DEPS "${CMAKE_CURRENT_LIST_DIR}/../build-windows/deps" ABSOLUTE)
endif()
# try_compile() projects read the toolchain file again: hand the prefix on.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES FICHE_WINDOWS_DEPS)

set(CMAKE_FIND_ROOT_PATH /usr/${_fiche_triplet} "${FICHE_WINDOWS_DEPS}")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_PREFIX_PATH "${FICHE_WINDOWS_DEPS}")

# pkg-config reads only the cross-built .pc files. Its answers are absolute
# paths into the deps prefix, so no sysroot is prepended.
set(ENV{PKG_CONFIG_LIBDIR} "${FICHE_WINDOWS_DEPS}/lib/pkgconfig:${FICHE_WINDOWS_DEPS}/share/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")

# Programs built for Windows run here under Wine (try_run, tests).
find_program(FICHE_WINE NAMES wine64 wine PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
if(FICHE_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR "${FICHE_WINE}")
endif()
