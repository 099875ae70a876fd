file(REMOVE_RECURSE
  "CMakeFiles/fiche_run.dir/command_line.cpp.o"
  "CMakeFiles/fiche_run.dir/command_line.cpp.o.d"
  "CMakeFiles/fiche_run.dir/conversion_run.cpp.o"
  "CMakeFiles/fiche_run.dir/conversion_run.cpp.o.d"
  "CMakeFiles/fiche_run.dir/input_choice.cpp.o"
  "CMakeFiles/fiche_run.dir/input_choice.cpp.o.d"
  "CMakeFiles/fiche_run.dir/run_settings.cpp.o"
  "CMakeFiles/fiche_run.dir/run_settings.cpp.o.d"
  "CMakeFiles/fiche_run.dir/terminal_dialogs.cpp.o"
  "CMakeFiles/fiche_run.dir/terminal_dialogs.cpp.o.d"
  "libfiche_run.a"
  "libfiche_run.pdb"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/fiche_run.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
