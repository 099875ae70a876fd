# What a Windows user receives: fiche28150.exe with the DLLs it loads beside
# it, the Qt plugins it loads at run time (platforms/, styles/,
# imageformats/), the two templates beside the program and the example
# workbook (with the print-merge template it needs) in voorbeeld/. `cmake --install` lays it out; CPack's NSIS generator makes
# fiche28150-<version>-setup.exe of the same tree, with a start-menu entry and
# an uninstaller.
#
# Included from the top-level CMakeLists.txt for Windows builds only.

# The program's icon and manifest (UTF-8 as the process code page where
# Windows supports it, for narrow names a library hands to Windows; the tool's
# own paths are wide, see platform/paths.h).
enable_language(RC)
set(FICHE_WINDOWS_RESOURCES "${CMAKE_CURRENT_LIST_DIR}/fiche28150.rc")
set_property(SOURCE "${FICHE_WINDOWS_RESOURCES}" APPEND PROPERTY INCLUDE_DIRECTORIES "${CMAKE_CURRENT_LIST_DIR}")
set_property(SOURCE "${FICHE_WINDOWS_RESOURCES}" APPEND PROPERTY OBJECT_DEPENDS
  "${CMAKE_CURRENT_LIST_DIR}/fiche28150.manifest" "${PROJECT_SOURCE_DIR}/assets/icon.ico")
target_sources(fiche28150 PRIVATE "${FICHE_WINDOWS_RESOURCES}")

# Folders the DLLs are looked up in: the cross-built dependencies and the
# MinGW runtime (libstdc++, libgcc, winpthread).
set(FICHE_WINDOWS_DLL_DIRS "" CACHE STRING "Folders holding the DLLs the program loads")
if(NOT FICHE_WINDOWS_DLL_DIRS)
  set(_fiche_dll_dirs)
  if(FICHE_WINDOWS_DEPS)
    list(APPEND _fiche_dll_dirs "${FICHE_WINDOWS_DEPS}/bin")
  endif()
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    execute_process(COMMAND "${CMAKE_CXX_COMPILER}" -print-file-name=libstdc++-6.dll
                    OUTPUT_VARIABLE _fiche_libstdcxx OUTPUT_STRIP_TRAILING_WHITESPACE)
    get_filename_component(_fiche_gcc_dir "${_fiche_libstdcxx}" DIRECTORY)
    list(APPEND _fiche_dll_dirs "${_fiche_gcc_dir}")
    execute_process(COMMAND "${CMAKE_CXX_COMPILER}" -print-file-name=libwinpthread-1.dll
                    OUTPUT_VARIABLE _fiche_winpthread OUTPUT_STRIP_TRAILING_WHITESPACE)
    get_filename_component(_fiche_winpthread_dir "${_fiche_winpthread}" DIRECTORY)
    list(APPEND _fiche_dll_dirs "${_fiche_winpthread_dir}" "${CMAKE_FIND_ROOT_PATH}")
  endif()
  set(FICHE_WINDOWS_DLL_DIRS "${_fiche_dll_dirs}")
endif()

if(CMAKE_CROSSCOMPILING)
  # Reading a PE file's imports from Linux needs the cross objdump.
  set(CMAKE_GET_RUNTIME_DEPENDENCIES_PLATFORM "windows+pe")
  set(CMAKE_GET_RUNTIME_DEPENDENCIES_TOOL "objdump")
  find_program(FICHE_CROSS_OBJDUMP NAMES x86_64-w64-mingw32-objdump REQUIRED)
  set(CMAKE_GET_RUNTIME_DEPENDENCIES_COMMAND "${FICHE_CROSS_OBJDUMP}")
endif()

install(TARGETS fiche28150 RUNTIME_DEPENDENCY_SET fiche_runtime RUNTIME DESTINATION .)

# Windows' own DLLs (kernel32, user32, ucrt and the like) are on every PC and
# never shipped: only the libraries built here and the compiler's runtime are.
# Qt's DLLs are laid out by name below: CMake takes a Windows DLL name in
# lower case ("qt6core.dll") and so cannot find Qt6Core.dll on Linux.
install(RUNTIME_DEPENDENCY_SET fiche_runtime
  DESTINATION .
  DIRECTORIES ${FICHE_WINDOWS_DLL_DIRS}
  PRE_INCLUDE_REGEXES "^lib" "^zlib" "^re2"
  PRE_EXCLUDE_REGEXES ".*")

if(FICHE_BUILD_GUI)
  # The platform plugin, the native style and the readers of the start
  # window's logo (GIF) and icon (ICO) are loaded at run time, so no import
  # table names them: they are laid out by hand.
  # Qt's imported targets live in app/gui/; its cache entry Qt6_DIR
  # (<prefix>/lib/cmake/Qt6) is seen everywhere.
  get_filename_component(_fiche_qt_prefix "${Qt6_DIR}/../../.." ABSOLUTE)
  foreach(_fiche_qt_module Core Gui Widgets)
    install(FILES "${_fiche_qt_prefix}/bin/Qt6${_fiche_qt_module}.dll" DESTINATION .)
  endforeach()
  install(FILES "${_fiche_qt_prefix}/plugins/platforms/qwindows.dll" DESTINATION platforms)
  if(EXISTS "${_fiche_qt_prefix}/plugins/styles/qwindowsvistastyle.dll")
    install(FILES "${_fiche_qt_prefix}/plugins/styles/qwindowsvistastyle.dll" DESTINATION styles)
  endif()
  foreach(_fiche_reader qgif qico)
    install(FILES "${_fiche_qt_prefix}/plugins/imageformats/${_fiche_reader}.dll" DESTINATION imageformats)
  endforeach()
endif()

install(FILES
  "${PROJECT_SOURCE_DIR}/assets/templates/Fiche28150_template.xlsx"
  "${PROJECT_SOURCE_DIR}/assets/templates/28150_GEN_PRINT.xlsx"
  DESTINATION .)
install(FILES
  "${PROJECT_SOURCE_DIR}/examples/Fiche28150_voorbeeld.xlsx"
  "${PROJECT_SOURCE_DIR}/examples/28150_GEN_PRINT.xlsx"
  DESTINATION voorbeeld)

set(CPACK_GENERATOR NSIS)
set(CPACK_PACKAGE_NAME fiche28150)
set(CPACK_PACKAGE_VENDOR fiche28150)
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Fiche 281.50: Excel-werkboek naar Belcotax-aangifte")
set(CPACK_PACKAGE_FILE_NAME "fiche28150-${PROJECT_VERSION}-setup")
set(CPACK_PACKAGE_INSTALL_DIRECTORY "fiche28150")
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY "fiche28150")
# Start-menu entry: fiche28150.exe, shown as "Fiche 281.50".
set(CPACK_PACKAGE_EXECUTABLES "fiche28150;Fiche 281.50")
set(CPACK_NSIS_EXECUTABLES_DIRECTORY ".")
set(CPACK_NSIS_DISPLAY_NAME "Fiche 281.50")
set(CPACK_NSIS_PACKAGE_NAME "Fiche 281.50")
set(CPACK_NSIS_INSTALLED_ICON_NAME "fiche28150.exe")
set(CPACK_NSIS_MUI_ICON "${PROJECT_SOURCE_DIR}/assets/icon.ico")
set(CPACK_NSIS_MUI_UNIICON "${PROJECT_SOURCE_DIR}/assets/icon.ico")
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
set(CPACK_NSIS_MANIFEST_DPI_AWARE ON)
set(CPACK_NSIS_MODIFY_PATH OFF)
set(CPACK_NSIS_IGNORE_LICENSE_PAGE ON)
# A 64-bit installer for a 64-bit program: it installs under "Program Files"
# (not "Program Files (x86)") and runs where only 64-bit Windows programs do,
# as under Debian's wine64. NSIS ships the amd64 stubs.
set(CPACK_NSIS_DEFINES "Target amd64-unicode")
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
include(CPack)
