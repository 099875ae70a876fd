file(REMOVE_RECURSE
  "CMakeFiles/fiche_workbook.dir/cell_value.cpp.o"
  "CMakeFiles/fiche_workbook.dir/cell_value.cpp.o.d"
  "CMakeFiles/fiche_workbook.dir/debug_log.cpp.o"
  "CMakeFiles/fiche_workbook.dir/debug_log.cpp.o.d"
  "CMakeFiles/fiche_workbook.dir/utf8.cpp.o"
  "CMakeFiles/fiche_workbook.dir/utf8.cpp.o.d"
  "libfiche_workbook.a"
  "libfiche_workbook.pdb"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/fiche_workbook.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
