
# Consider dependencies only in project.
set(CMAKE_DEPENDS_IN_PROJECT_ONLY OFF)

# The set of languages for which implicit dependencies are needed:
set(CMAKE_DEPENDS_LANGUAGES
  )

# The set of dependency files which are needed:
set(CMAKE_DEPENDS_DEPENDENCY_FILES
  "/work/main/workbook/cell_value.cpp" "workbook/CMakeFiles/fiche_workbook.dir/cell_value.cpp.o" "gcc" "workbook/CMakeFiles/fiche_workbook.dir/cell_value.cpp.o.d"
  "/work/main/workbook/debug_log.cpp" "workbook/CMakeFiles/fiche_workbook.dir/debug_log.cpp.o" "gcc" "workbook/CMakeFiles/fiche_workbook.dir/debug_log.cpp.o.d"
  "/work/main/workbook/utf8.cpp" "workbook/CMakeFiles/fiche_workbook.dir/utf8.cpp.o" "gcc" "workbook/CMakeFiles/fiche_workbook.dir/utf8.cpp.o.d"
  )

# Targets to which this target links.
set(CMAKE_TARGET_LINKED_INFO_FILES
  )

# Fortran module output directory.
set(CMAKE_Fortran_TARGET_MODULE_DIR "")
