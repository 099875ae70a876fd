file(REMOVE_RECURSE
  "CMakeFiles/fiche_output.dir/atomic_file.cpp.o"
  "CMakeFiles/fiche_output.dir/atomic_file.cpp.o.d"
  "CMakeFiles/fiche_output.dir/conversions.cpp.o"
  "CMakeFiles/fiche_output.dir/conversions.cpp.o.d"
  "libfiche_output.a"
  "libfiche_output.pdb"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/fiche_output.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
