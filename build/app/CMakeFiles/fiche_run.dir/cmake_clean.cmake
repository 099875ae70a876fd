file(REMOVE_RECURSE
  "CMakeFiles/fiche_run.dir/user_dialogs.cpp.o"
  "CMakeFiles/fiche_run.dir/user_dialogs.cpp.o.d"
  "libfiche_run.a"
  "libfiche_run.pdb"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/fiche_run.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
