file(REMOVE_RECURSE
  "CMakeFiles/fiche_validation.dir/error_report.cpp.o"
  "CMakeFiles/fiche_validation.dir/error_report.cpp.o.d"
  "libfiche_validation.a"
  "libfiche_validation.pdb"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/fiche_validation.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
