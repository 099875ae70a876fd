file(REMOVE_RECURSE
  "CMakeFiles/test_workbook.dir/workbook/cell_value_test.cpp.o"
  "CMakeFiles/test_workbook.dir/workbook/cell_value_test.cpp.o.d"
  "test_workbook"
  "test_workbook.pdb"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/test_workbook.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
