
# Consider dependencies only in project.
set(CMAKE_DEPENDS_IN_PROJECT_ONLY OFF)

# The set of languages for which implicit dependencies are needed:
set(CMAKE_DEPENDS_LANGUAGES
  )

# The set of dependency files which are needed:
set(CMAKE_DEPENDS_DEPENDENCY_FILES
  "/work/main/app/command_line.cpp" "app/CMakeFiles/fiche_run.dir/command_line.cpp.o" "gcc" "app/CMakeFiles/fiche_run.dir/command_line.cpp.o.d"
  "/work/main/app/conversion_run.cpp" "app/CMakeFiles/fiche_run.dir/conversion_run.cpp.o" "gcc" "app/CMakeFiles/fiche_run.dir/conversion_run.cpp.o.d"
  "/work/main/app/input_choice.cpp" "app/CMakeFiles/fiche_run.dir/input_choice.cpp.o" "gcc" "app/CMakeFiles/fiche_run.dir/input_choice.cpp.o.d"
  "/work/main/app/run_settings.cpp" "app/CMakeFiles/fiche_run.dir/run_settings.cpp.o" "gcc" "app/CMakeFiles/fiche_run.dir/run_settings.cpp.o.d"
  "/work/main/app/terminal_dialogs.cpp" "app/CMakeFiles/fiche_run.dir/terminal_dialogs.cpp.o" "gcc" "app/CMakeFiles/fiche_run.dir/terminal_dialogs.cpp.o.d"
  )

# Targets to which this target links.
set(CMAKE_TARGET_LINKED_INFO_FILES
  "/work/main/build/validation/CMakeFiles/fiche_validation.dir/DependInfo.cmake"
  "/work/main/build/output/CMakeFiles/fiche_output.dir/DependInfo.cmake"
  "/work/main/build/workbook/CMakeFiles/fiche_workbook.dir/DependInfo.cmake"
  )

# Fortran module output directory.
set(CMAKE_Fortran_TARGET_MODULE_DIR "")
