
# Consider dependencies only in project.
set(CMAKE_DEPENDS_IN_PROJECT_ONLY OFF)

# The set of languages for which implicit dependencies are needed:
set(CMAKE_DEPENDS_LANGUAGES
  )

# The set of dependency files which are needed:
set(CMAKE_DEPENDS_DEPENDENCY_FILES
  "/work/main/tests/support/temp_folder.cpp" "tests/CMakeFiles/fiche_test_support.dir/support/temp_folder.cpp.o" "gcc" "tests/CMakeFiles/fiche_test_support.dir/support/temp_folder.cpp.o.d"
  "/work/main/tests/support/workbook_builder.cpp" "tests/CMakeFiles/fiche_test_support.dir/support/workbook_builder.cpp.o" "gcc" "tests/CMakeFiles/fiche_test_support.dir/support/workbook_builder.cpp.o.d"
  )

# Targets to which this target links.
set(CMAKE_TARGET_LINKED_INFO_FILES
  "/work/main/build/workbook/CMakeFiles/fiche_workbook.dir/DependInfo.cmake"
  )

# Fortran module output directory.
set(CMAKE_Fortran_TARGET_MODULE_DIR "")
