file(REMOVE_RECURSE
  "CMakeFiles/fiche_test_support.dir/support/temp_folder.cpp.o"
  "CMakeFiles/fiche_test_support.dir/support/temp_folder.cpp.o.d"
  "CMakeFiles/fiche_test_support.dir/support/workbook_builder.cpp.o"
  "CMakeFiles/fiche_test_support.dir/support/workbook_builder.cpp.o.d"
  "libfiche_test_support.a"
  "libfiche_test_support.pdb"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/fiche_test_support.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
